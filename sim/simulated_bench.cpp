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
    // A real lens is never perfectly sharp: its contrast top is rounded, not a spike.
    lens.best_focus_blur_px = 1.0;
    return lens;
}

} // namespace

SimulatedBench::SimulatedBench()
    : link_(controller_), camera_(
                              [this] {
                                  link_.catchUp();
                                  return static_cast<int>(controller_.physicalPosition());
                              },
                              benchLens()),
      focus_ring_(benchLens().best_focus_position) {}

void SimulatedBench::setFocusRingMarks(const std::vector<FocusRingMark>& marks) {
    focus_ring_.setMarks(marks);
    focusRingTurned();
    if (control_window_) {
        std::vector<std::string> labels;
        for (const FocusRingMark& mark : marks) {
            labels.push_back(mark.label);
        }
        control_window_->setFocusRingMarks(labels);
    }
}

void SimulatedBench::focusRingTurned() {
    camera_.setBestFocusPosition(focus_ring_.sharpPositionCounts());
}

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
        actions.set_astigmatism_counts = [this](int counts) {
            camera_.setAstigmatismCounts(counts);
        };
        actions.set_noise_levels = [this](double levels) { camera_.setNoiseLevels(levels); };
        actions.show_slanted_edges = [this](bool slanted) {
            camera_.setChart(slanted ? SimulatedChart::SlantedEdges : SimulatedChart::Contrast);
        };
        actions.turn_focus_ring = [this](std::optional<int> mark) {
            const bool turned = focus_ring_.turnTo(mark);
            focusRingTurned();
            return turned;
        };
        actions.set_mark_errors = [this](const std::vector<int>& error_counts) {
            const bool taken = focus_ring_.setMarkErrors(error_counts);
            focusRingTurned();
            return taken;
        };
        control_window_ = std::make_unique<BenchControlWindow>(controller_, std::move(actions));
        std::vector<std::string> labels;
        for (const FocusRingMark& mark : focus_ring_.marks()) {
            labels.push_back(mark.label);
        }
        control_window_->setFocusRingMarks(labels);
    }
    // Placed before it is shown, so it never stands over the instruments: without a frame it
    // knows its size already.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        control_window_->placeOn(screen->availableGeometry());
    }
    control_window_->show();
}

} // namespace korvane
