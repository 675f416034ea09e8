#pragma once

#include "sim/controller_emulation.h"

#include <QBoxLayout>
#include <QLabel>
#include <QRect>
#include <QSize>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QLineEdit;
class QToolButton;

namespace korvane {

// What the bench does beyond the controller's own inputs and faults.
struct BenchActions {
    std::function<void()> pull_plug;
    std::function<void()> plug_back_in;
    std::function<void()> power_cycle;
    // The camera's cable out (true) or back in (false).
    std::function<void(bool)> camera_unplugged;
    // The simulated lens.
    std::function<void(int)> set_astigmatism_counts;
    std::function<void(double)> set_noise_levels;
    // The reticle: the contrast chart (false) or the slanted-edge chart (true).
    std::function<void(bool)> show_slanted_edges;
    // The focus ring to a mark (0-based) or to infinity; false when there is no such mark.
    std::function<bool(std::optional<int>)> turn_focus_ring;
    // The marks' errors in counts, in order; false when there are more errors than marks.
    std::function<bool(const std::vector<int>&)> set_mark_errors;
};

enum class BenchWindowShape { Expanded, Collapsed };

struct BenchWindowPlacement {
    QRect geometry_px;
    BenchWindowShape shape = BenchWindowShape::Expanded;
};

// Where the bench window opens on a screen whose free area is `available_px`. The main window
// stands frameless at (0, 0), 1024 px wide, and on a 1024 x 768 screen shows something the
// operator reads everywhere except the title margin above its graph (x 651..1023, y 3..28). So
// the window opens expanded beside the main window when the screen has room for it there, and
// otherwise collapsed to its title strip in the top-right corner, over that margin.
BenchWindowPlacement PlaceBenchWindow(QRect available_px, QSize expanded_size_px,
                                      QSize collapsed_size_px);

// A small window on top of the program on the simulated bench: the operator fits or removes
// the collimator lens, moves the camera mount, pulls the controller's plug and puts it back,
// power-cycles the controller, pulls the camera's cable and switches the line faults on and off;
// it sets the controller's backlash, the lens's astigmatism, the picture's noise and the chart
// in the collimator, and turns the focus ring to its marks, whose engraving errors it sets.
// It has no frame of its own: its title strip moves it when dragged, with or without a window
// manager, and its button collapses it to that strip and expands it again.
class BenchControlWindow : public QWidget {
  public:
    BenchControlWindow(ControllerEmulation& controller, BenchActions actions);

    // Opens where PlaceBenchWindow says on `available_px`, such as the primary screen's
    // available geometry.
    void placeOn(const QRect& available_px);
    BenchWindowShape shape() const { return shape_; }
    // Keeps the title strip's right end, where its button is, in place and the window on screen.
    void setShape(BenchWindowShape shape);
    // The focus ring's marks by their labels; the ring is at infinity again.
    void setFocusRingMarks(const std::vector<std::string>& labels);

  private:
    QWidget* makeTitleStrip();
    void applyShape(BenchWindowShape shape);
    void addPlugButtons(QBoxLayout& layout);
    void addFaultControls(QBoxLayout& layout);
    void addLensControls(QBoxLayout& layout);
    void applyMarkErrors();
    void changeFaults(const std::function<void(ControllerFaults&)>& change);
    void refresh();

    ControllerEmulation& controller_;
    BenchActions actions_;
    BenchWindowShape shape_ = BenchWindowShape::Expanded;
    QWidget* body_ = nullptr;
    QToolButton* expand_ = nullptr;
    QLabel* status_ = nullptr;
    QComboBox* ring_ = nullptr;
    QLineEdit* mark_errors_ = nullptr;
    QLabel* mark_errors_problem_ = nullptr;
    QTimer refresh_timer_;
};

} // namespace korvane
