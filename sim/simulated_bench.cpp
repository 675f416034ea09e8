#include "sim/simulated_bench.h"

namespace korvane {

namespace {

// Sharp at actuator position 237710, which is the sample station's infinity reference
// (target location 300000); blurred softly enough away from it that the chart stays in view.
SimulatedLens benchLens() {
    SimulatedLens lens;
    lens.best_focus_position = 237710;
    lens.max_blur_radius = 20;
    return lens;
}

} // namespace

SimulatedBench::SimulatedBench()
    : link_(controller_), camera_(
                              [this] {
                                  link_.catchUp();
                                  return static_cast<int>(controller_.physicalPosition());
                              },
                              benchLens()) {}

void SimulatedBench::showControlWindow() {
    if (!control_window_) {
        control_window_ =
            std::make_unique<BenchControlWindow>(controller_, [this] { link_.closeMaster(); });
    }
    control_window_->move(1030, 0);
    control_window_->show();
}

} // namespace korvane
