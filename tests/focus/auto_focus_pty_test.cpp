#include "actuator/actuator_link.h"
#include "actuator/wire_format.h"
#include "common/focus_scale_geometry.h"
#include "focus/auto_focus.h"
#include "platform/port_names.h"
#include "platform/qt_serial_port.h"
#include "sim/controller_emulation.h"
#include "sim/pty_link.h"
#include "sim/simulated_camera.h"
#include "tests/focus/measure_centre.h"
#include "tests/focus/moves_in_log.h"
#include "tests/wait_for.h"
#include "video/axis_contrast.h"
#include "video/measurement.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace korvane {
namespace {

constexpr int best_focus_target = 300000;
constexpr int backlash_counts = 300;
// The wall clock's jitter on a loaded machine (a sanitizer build renders a picture in tens of
// milliseconds) shifts when the pictures and replies are handled, and so their pairing, more
// than on the bench in memory; 40 counts, as the window's own test allows.
constexpr double tolerance_counts = 40;
// Simulated motion runs this many times faster than the wall clock; polls and pictures do not.
// Auto focus is told the simulated time, so it sees 10 replies and 16.7 pictures a second.
constexpr double time_scale = 2.0;
constexpr int poll_interval_ms = 50;
constexpr int picture_interval_ms = 30;
constexpr int run_limit_ms = 120000;
// A controller answers a poll within a millisecond. The emulation shares the test's thread, where
// a picture being rendered would hold the poll for tens of milliseconds and the reply would
// carry a later position than the time it is paired with; so the poll is answered as it is sent.
constexpr int poll_answer_wait_ms = 20;

// Auto focus on the controller emulation served on a pseudo-terminal, reached through the
// program's serial port and actuator link, with the simulated camera measured as the window
// measures it. Everything runs on the event loop against the wall clock.
class PtyFocusBench {
  public:
    explicit PtyFocusBench(int start_target_counts)
        : controller_(options(start_target_counts)), link_(controller_, time_scale),
          serial_({link_.devicePath()}),
          camera_(
              [this] {
                  link_.catchUp();
                  return static_cast<int>(std::lround(controller_.physicalPosition()));
              },
              lens()),
          actuator_(state_, serial_, linkHooks()), auto_focus_(autoFocusHooks()) {
        state_.fase = HomingPhase::Homed;
        state_.IOWaarden.ActuatorPresent = true;
        state_.TargetLocation = start_target_counts;
        serial_.setPortNumber(*portNumberOf(link_.devicePath()));
        serial_.setReceiveHandler([this] { actuator_.VaComm1RxChar(); });
        serial_.setLinkLostHandler([this] {
            state_.IOWaarden.ActuatorPresent = false;
            auto_focus_.actuatorLost();
        });
        serial_.open();
        camera_.setFrameHandler([this](const FrameView& frame) { measure(frame); });
        QObject::connect(&poll_timer_, &QTimer::timeout, [this] {
            actuator_.Timer5Timer();
            link_.answerWaiting(poll_answer_wait_ms);
        });
        QObject::connect(&picture_timer_, &QTimer::timeout, [this] { camera_.deliverFrame(); });
        poll_timer_.start(poll_interval_ms);
        picture_timer_.start(picture_interval_ms);
    }

    bool portOpen() const { return serial_.isOpen(); }
    void start() {
        auto_focus_.start(
            PlanAutoFocus(state_.TargetLocation, 75.0, 1000.0 / picture_interval_ms / time_scale));
    }
    AutoFocus& autoFocus() { return auto_focus_; }
    ControllerEmulation& controller() { return controller_; }
    PtyLink& link() { return link_; }
    double physicalTargetCounts() {
        link_.catchUp();
        return StrokeCounts - controller_.physicalPosition();
    }

  private:
    static constexpr int area_px = 100;

    static ControllerEmulation::Options options(int start_target_counts) {
        ControllerEmulation::Options o;
        o.start_position = ActuatorCountsOfTarget(start_target_counts);
        o.position_offset = 0;
        o.backlash_counts = backlash_counts;
        return o;
    }
    static SimulatedLens lens() {
        SimulatedLens l;
        l.best_focus_position = ActuatorCountsOfTarget(best_focus_target);
        l.max_blur_radius = 20;
        l.best_focus_blur_px = 1.0;
        l.noise_levels = 3.0;
        return l;
    }
    ActuatorHooks linkHooks() {
        ActuatorHooks hooks;
        hooks.draw_focus_axis = [this] {
            auto_focus_.onPosition(ActuatorCountsOfTarget(state_.PreviousLocation),
                                   simulatedMs(actuator_.replyPolledAt()));
        };
        return hooks;
    }
    AutoFocusHooks autoFocusHooks() {
        return {[this](int target_counts) {
                    state_.TargetLocation = target_counts;
                    actuator_.ActuatorGoto(9);
                },
                [this](int target_counts, double counts_per_s) {
                    state_.TargetLocation = target_counts;
                    actuator_.ActuatorGoto(SweepSpeedCode(counts_per_s));
                },
                [this] { actuator_.ActuatorStop(); }};
    }
    // Simulated time, which the controller's motion follows.
    double simulatedMs(std::chrono::steady_clock::time_point at) const {
        return std::chrono::duration<double, std::milli>(at - started_).count() * time_scale;
    }
    // As the window: the plain contrasts for the screen, each axis's own for auto focus.
    void measure(const FrameView& frame) {
        const MeasureArea area = CentreArea(frame, area_px);
        MeasureAt(frame, state_.Meting, area);
        const AxisContrasts axes = MeasureAxisContrasts(frame, area);
        auto_focus_.onMeasurement(axes.horizontal, axes.vertical, state_.Meting.ContrastH,
                                  state_.Meting.ContrastV, simulatedMs(frame.received));
    }

    KorvaneState state_;
    ControllerEmulation controller_;
    PtyLink link_;
    QtSerialPort serial_;
    SimulatedCamera camera_;
    ActuatorLink actuator_;
    AutoFocus auto_focus_;
    QTimer poll_timer_;
    QTimer picture_timer_;
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
};

class AutoFocusOverThePty : public ::testing::TestWithParam<int> {};

TEST_P(AutoFocusOverThePty, EndsAtBestFocusApproachedTowardInfinity) {
    PtyFocusBench bench(best_focus_target + GetParam());
    ASSERT_TRUE(bench.portOpen());
    bench.start();
    ASSERT_TRUE(waitFor([&] { return !bench.autoFocus().running(); }, run_limit_ms));
    ASSERT_EQ(bench.autoFocus().end(), AutoFocusEnd::Focused)
        << AutoFocusEndText(bench.autoFocus().end());
    ASSERT_TRUE(waitFor([&] { return !bench.controller().isMoving(); }));
    EXPECT_NEAR(bench.physicalTargetCounts(), best_focus_target, tolerance_counts);
    const std::vector<int> moves = movesInLog(bench.controller());
    ASSERT_GE(moves.size(), 2U);
    EXPECT_EQ(moves.back(), ActuatorCountsOfTarget(bench.autoFocus().finalTargetCounts()));
    EXPECT_GT(moves.back() - moves[moves.size() - 2], backlash_counts);
}

INSTANTIATE_TEST_SUITE_P(Starts, AutoFocusOverThePty, ::testing::Values(-4000, 3000));

TEST(AutoFocusOverThePty, APulledPlugEndsTheRun) {
    PtyFocusBench bench(best_focus_target - 2000);
    ASSERT_TRUE(bench.portOpen());
    bench.start();
    ASSERT_TRUE(waitFor([&] { return bench.autoFocus().progress() > 0.2; }, run_limit_ms));
    bench.link().closeMaster();
    ASSERT_TRUE(waitFor([&] { return !bench.autoFocus().running(); }));
    EXPECT_EQ(bench.autoFocus().end(), AutoFocusEnd::ActuatorLost);
}

} // namespace
} // namespace korvane
