#pragma once

#include "sim/controller_emulation.h"

#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace korvane {

// A small window beside the program on the simulated bench: the operator fits or removes
// the collimator lens, moves the camera mount, and can pull the controller's plug.
class BenchControlWindow : public QWidget {
  public:
    BenchControlWindow(ControllerEmulation& controller, std::function<void()> pull_plug);

  private:
    void refresh();

    ControllerEmulation& controller_;
    QLabel* status_ = nullptr;
    QTimer refresh_timer_;
};

} // namespace korvane
