#pragma once

#include "sim/bench_control_window.h"
#include "sim/controller_emulation.h"
#include "sim/pty_link.h"
#include "sim/simulated_camera.h"

#include <memory>
#include <string>

namespace korvane {

// The whole simulated bench of `--simulate`: the controller served on a pseudo-terminal,
// the camera looking through the simulated lens, and the window to change the inputs.
class SimulatedBench {
  public:
    SimulatedBench();

    // The serial device the program opens.
    const std::string& devicePath() const { return link_.devicePath(); }
    SimulatedCamera& camera() { return camera_; }
    ControllerEmulation& controller() { return controller_; }
    void showControlWindow();

  private:
    ControllerEmulation controller_;
    PtyLink link_;
    SimulatedCamera camera_;
    std::unique_ptr<BenchControlWindow> control_window_;
};

} // namespace korvane
