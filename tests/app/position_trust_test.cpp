#include "actuator/position_math.h"
#include "app/focus_scale_area.h"
#include "app/mainform.h"
#include "common/focus_scale_geometry.h"
#include "tests/app/memory_bench.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace korvane {
namespace {

constexpr int infinity_target = 268855; // the test station's infinity reference
constexpr int far_target = 450000;

std::string moveTo(int target) {
    return "M" + std::to_string(ActuatorCountsOfTarget(target)) +
           ",12000,1200,4000,40000,100000,800,0,1000,1000,50,16";
}

// Homed, then at the infinity reference, as an operator leaves the bench.
void homeAndGoToInfinity(MemoryBench& bench) {
    bench.form.FormCreate();
    ASSERT_TRUE(bench.runUntil([&] { return commandsOf(bench.controller) == HomingCommands; }));
    ASSERT_TRUE(bench.runUntil([&] { return !bench.controller.isMoving(); }));
    bench.form.focusScale().goToInfinity();
    ASSERT_TRUE(bench.runUntil([&] {
        return bench.form.state().PreviousLocation == ActuatorCountsOfTarget(infinity_target);
    }));
}

// The carriage is on its way from the infinity reference to `far_target`, a third of the way.
void startLongMove(MemoryBench& bench) {
    bench.form.state().TargetLocation = far_target;
    bench.form.actuator().ActuatorGoto(10);
    const int third = ActuatorCountsOfTarget(infinity_target + (far_target - infinity_target) / 3);
    ASSERT_TRUE(bench.runUntil([&] { return bench.form.state().PreviousLocation <= third; }));
    ASSERT_TRUE(bench.controller.isMoving());
}

struct RestartCase {
    const char* name;
    bool mid_move;
    int operator_target;
};

class ControllerRestartsWithItsPortOpen : public ::testing::TestWithParam<RestartCase> {};

// The controller loses power while its USB adapter keeps the port open: it comes back with
// another zero. The program notices from the positions alone, says so, sends no move on the
// wrong zero, homes again and takes the target back to where the operator had it.
TEST_P(ControllerRestartsWithItsPortOpen, IsNoticedHomedAgainAndReturnsToTheTarget) {
    MemoryBench bench({});
    auto& [station, controller, clock, serial, camera, dialogs, shell, form] = bench;
    homeAndGoToInfinity(bench);
    if (GetParam().mid_move) {
        startLongMove(bench);
    }
    const std::size_t before = commandsOf(controller).size();
    controller.powerCycle();

    const int target = GetParam().operator_target;
    ASSERT_TRUE(bench.runUntil([&] {
        return form.state().fase == HomingPhase::Homed &&
               commandsOf(controller).size() >= before + HomingCommands.size() + 1 &&
               controller.physicalPosition() == ActuatorCountsOfTarget(target) &&
               form.state().PreviousLocation == ActuatorCountsOfTarget(target);
    }));
    const auto commands = commandsOf(controller);
    const std::vector<std::string> after(commands.begin() + static_cast<long>(before),
                                         commands.end());
    std::vector<std::string> expected = HomingCommands;
    expected.push_back(moveTo(target));
    EXPECT_EQ(after, expected) << "homing first, then the way back; nothing on the lost zero";
    EXPECT_EQ(form.state().TargetLocation, target);
    EXPECT_EQ(form.state().PreviousLocation, ActuatorCountsOfTarget(target));

    const auto* notice = form.findChild<QLabel*>(QStringLiteral("NoticeLine"));
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisibleTo(&form));
    EXPECT_TRUE(notice->text().contains(QStringLiteral("restarted")))
        << notice->text().toStdString();
    ASSERT_FALSE(shell.console.empty());
    EXPECT_EQ(QString::fromStdString(shell.console.back()), notice->text());
}

INSTANTIATE_TEST_SUITE_P(Cases, ControllerRestartsWithItsPortOpen,
                         ::testing::Values(RestartCase{"AtRest", false, infinity_target},
                                           RestartCase{"MidMove", true, far_target}),
                         [](const auto& info) { return std::string(info.param.name); });

// A line that garbles every third reply puts single wrong positions among the right ones: they
// are no restart.
TEST(ControllerRestartsWithItsPortOpen, AGarbledLineAtRestIsNoRestart) {
    MemoryBench bench({ReplySplit::None, false, false, true});
    homeAndGoToInfinity(bench);
    const std::size_t before = commandsOf(bench.controller).size();
    const long replies = bench.form.repliesReceived();
    ASSERT_TRUE(bench.runUntil([&] { return bench.form.repliesReceived() >= replies + 40; }));
    EXPECT_EQ(commandsOf(bench.controller).size(), before);
    EXPECT_EQ(bench.form.state().TargetLocation, infinity_target);
}

struct StopCase {
    const char* name;
    bool shortcut;
};

class StopShortOfTheTarget : public ::testing::TestWithParam<StopCase> {};

// After a stop the scale shows where the carriage is, not the target it never reached.
TEST_P(StopShortOfTheTarget, TheScaleFollowsWhereTheControllerStopped) {
    MemoryBench bench({});
    auto& form = bench.form;
    homeAndGoToInfinity(bench);
    startLongMove(bench);
    if (GetParam().shortcut) {
        form.focusScale().St1Click();
    } else {
        form.focusScale().BitBtn3Click();
    }
    ASSERT_TRUE(bench.runUntil([&] { return form.state().TargetLocation != far_target; }));
    ASSERT_TRUE(bench.runUntil([&] { return !bench.controller.isMoving(); }));

    KorvaneState& state = form.state();
    const int stopped_at = ActuatorCountsOfTarget(bench.controller.reportedPosition());
    EXPECT_LT(stopped_at, far_target);
    EXPECT_EQ(state.TargetLocation, stopped_at);
    KorvaneState expected = state;
    CalcEncoderToFocusDraw(expected, stopped_at);
    CalcOffsetValue(expected);
    EXPECT_EQ(state.Meting.FocusPosRuw, expected.Meting.FocusPosRuw) << "the block frame";
    EXPECT_EQ(state.Meting.FocusPosFine, expected.Meting.FocusPosFine) << "the pointer";
    EXPECT_EQ(state.Meting.BFOffset, expected.Meting.BFOffset) << "the offset box";
    EXPECT_FALSE(state.FocusAtPreset) << "the preset's label no longer names the place";
}

INSTANTIATE_TEST_SUITE_P(Ways, StopShortOfTheTarget,
                         ::testing::Values(StopCase{"StopButton", false},
                                           StopCase{"ShiftF10", true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace korvane
