#pragma once

#include "sim/bench_control_window.h"
#include "sim/controller_emulation.h"
#include "sim/pty_link.h"
#include "sim/simulated_camera.h"
#include "sim/simulated_focus_ring.h"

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
    SimulatedFocusRing& focusRing() { return focus_ring_; }
    void showControlWindow();
    // The focus ring's marks: the distances of the table's presets and where each is sharp.
    void setFocusRingMarks(const std::vector<FocusRingMark>& marks);

  private:
    void focusRingTurned();

    ControllerEmulation controller_;
    PtyLink link_;
    SimulatedCamera camera_;
    SimulatedFocusRing focus_ring_;
    std::unique_ptr<BenchControlWindow> control_window_;
};

} // namespace korvane
