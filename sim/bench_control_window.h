#pragma once

#include "sim/controller_emulation.h"

#include <QBoxLayout>
#include <QLabel>
#include <QRect>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace korvane {

// What the bench does beyond the controller's own inputs and faults.
struct BenchActions {
    std::function<void()> pull_plug;
    std::function<void()> plug_back_in;
    std::function<void()> power_cycle;
    // The camera's cable out (true) or back in (false).
    std::function<void(bool)> camera_unplugged;
};

// A small window beside the program on the simulated bench: the operator fits or removes
// the collimator lens, moves the camera mount, pulls the controller's plug and puts it back,
// power-cycles the controller, pulls the camera's cable and switches the line faults on and off.
class BenchControlWindow : public QWidget {
  public:
    BenchControlWindow(ControllerEmulation& controller, BenchActions actions);

    // Puts the window into the top-right corner of `available`, such as the primary screen's
    // available geometry; its frame too once it is shown.
    void placeAtTopRight(const QRect& available);

  private:
    void addPlugButtons(QBoxLayout& layout);
    void addFaultControls(QBoxLayout& layout);
    void changeFaults(const std::function<void(ControllerFaults&)>& change);
    void refresh();

    ControllerEmulation& controller_;
    BenchActions actions_;
    QLabel* status_ = nullptr;
    QTimer refresh_timer_;
};

} // namespace korvane
