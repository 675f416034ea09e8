#pragma once

#include "sim/controller_emulation.h"

#include <QBoxLayout>
#include <QLabel>
#include <QRect>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QLineEdit;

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
    // The focus ring to a mark (0-based) or to infinity; false when there is no such mark.
    std::function<bool(std::optional<int>)> turn_focus_ring;
    // The marks' errors in counts, in order; false when there are more errors than marks.
    std::function<bool(const std::vector<int>&)> set_mark_errors;
};

// A small window beside the program on the simulated bench: the operator fits or removes
// the collimator lens, moves the camera mount, pulls the controller's plug and puts it back,
// power-cycles the controller, pulls the camera's cable and switches the line faults on and off;
// it sets the controller's backlash, the lens's astigmatism, the picture's noise, and turns the
// focus ring to its marks, whose engraving errors it sets.
class BenchControlWindow : public QWidget {
  public:
    BenchControlWindow(ControllerEmulation& controller, BenchActions actions);

    // Puts the window into the top-right corner of `available`, such as the primary screen's
    // available geometry; its frame too once it is shown.
    void placeAtTopRight(const QRect& available);
    // The focus ring's marks by their labels; the ring is at infinity again.
    void setFocusRingMarks(const std::vector<std::string>& labels);

  private:
    void addPlugButtons(QBoxLayout& layout);
    void addFaultControls(QBoxLayout& layout);
    void addLensControls(QBoxLayout& layout);
    void applyMarkErrors();
    void changeFaults(const std::function<void(ControllerFaults&)>& change);
    void refresh();

    ControllerEmulation& controller_;
    BenchActions actions_;
    QLabel* status_ = nullptr;
    QComboBox* ring_ = nullptr;
    QLineEdit* mark_errors_ = nullptr;
    QLabel* mark_errors_problem_ = nullptr;
    QTimer refresh_timer_;
};

} // namespace korvane
