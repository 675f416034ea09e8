#pragma once

#include "sim/controller_emulation.h"

#include <QElapsedTimer>

namespace korvane {

// Lets the controller emulation's time follow the wall clock, `time_scale` times as fast, as the
// simulated bench's own link does. The program polls and times its homing steps by the wall
// clock; a simulated carriage that ran ahead of it would reach an end stop between two polls,
// which no bench does.
class ControllerClock {
  public:
    explicit ControllerClock(ControllerEmulation& controller, double time_scale = 1.0)
        : controller_(controller), time_scale_(time_scale) {
        clock_.start();
    }

    // Advances the controller to the present.
    void catchUp() {
        const double now_ms = static_cast<double>(clock_.elapsed()) * time_scale_;
        controller_.advance(now_ms - simulated_until_ms_);
        simulated_until_ms_ = now_ms;
    }

  private:
    ControllerEmulation& controller_;
    double time_scale_;
    QElapsedTimer clock_;
    double simulated_until_ms_ = 0.0;
};

} // namespace korvane
