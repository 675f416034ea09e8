#include "sim/simulated_bench.h"

namespace korvane {

SimulatedBench::SimulatedBench()
    : link_(controller_), camera_([this] {
          link_.catchUp();
          return static_cast<int>(controller_.physicalPosition());
      }) {}

void SimulatedBench::showControlWindow() {
    if (!control_window_) {
        control_window_ =
            std::make_unique<BenchControlWindow>(controller_, [this] { link_.closeMaster(); });
    }
    control_window_->move(1030, 0);
    control_window_->show();
}

} // namespace korvane
