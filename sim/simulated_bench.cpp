#include "sim/simulated_bench.h"

#include <QGuiApplication>
#include <QScreen>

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
        BenchActions actions;
        actions.pull_plug = [this] { link_.closeMaster(); };
        actions.plug_back_in = [this] { link_.plugIn(); };
        actions.power_cycle = [this] {
            // The motion up to now happened before the power went.
            link_.catchUp();
            controller_.powerCycle();
        };
        actions.camera_unplugged = [this](bool out) {
            if (out) {
                camera_.unplug();
            } else {
                camera_.plugIn();
            }
        };
        control_window_ = std::make_unique<BenchControlWindow>(controller_, std::move(actions));
    }
    // Shown first: only a shown window knows the size of its frame.
    control_window_->show();
    // The main window fills a 1024 x 768 screen; this one stays on top in its corner.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        control_window_->placeAtTopRight(screen->availableGeometry());
    }
}

} // namespace korvane
