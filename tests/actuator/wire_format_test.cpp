/*
 * Checks the exact bytes ActuatorLink writes for each command, over a fake serial port that
 * records every write, and the conditions under which a move is sent at all. It also checks that
 * EindAfslag answers from the mount lengths without writing anything. Each link is built over a
 * state, a port and a set of hooks, and after a send FocusActive is expected to be false again.
 */
#include "actuator/actuator_link.h"

#include "platform/doubles/fake_serial_port.h"

#include <gtest/gtest.h>

#include <functional>

namespace korvane {
namespace {

struct WireCase {
    const char* name;
    int target_location;
    // Issues the one command under test against the link.
    std::function<void(ActuatorLink&)> send;
    const char* bytes;
};

class WireFormat : public ::testing::TestWithParam<WireCase> {};

TEST_P(WireFormat, EachCommandGoesOutAsOneExactLine) {
    KorvaneState state;
    // The controller is marked present so that no command is held back for its absence.
    state.IOWaarden.ActuatorPresent = true;
    state.TargetLocation = GetParam().target_location;
    FakeSerialPort port;
    port.open();
    ActuatorLink link(state, port, {});
    GetParam().send(link);
    // Stops the case before indexing when nothing, or more than one line, was written.
    ASSERT_EQ(port.written.size(), 1u);
    EXPECT_EQ(port.written[0], GetParam().bytes);
    EXPECT_FALSE(state.FocusActive);
}

// Run code 2 goes out as -2400 and 1 as -100, any other code unchanged; a move sends 537710 minus
// TargetLocation as its position, so 535210 gives 2500 and 537810 gives -100, and speeds 1, 2, 9
// and 10 go out as 100, 200, 6400 and 12000. Every command ends in a carriage return.
INSTANTIATE_TEST_SUITE_P(
    Commands, WireFormat,
    ::testing::Values(
        WireCase{"Reset", 0, [](ActuatorLink& l) { l.SendActuatorCommand('k', 0); }, "k\r"},
        WireCase{"Poll", 0, [](ActuatorLink& l) { l.Timer5Timer(); }, ":\r"},
        WireCase{"Stop", 0, [](ActuatorLink& l) { l.ActuatorStop(); }, "E1000,0,500\r"},
        WireCase{"FastRun", 0, [](ActuatorLink& l) { l.ActuatorInit(2); },
                 "Q-2400,1200,2000,40000,100000,500,0,1000,1000,50,16\r"},
        WireCase{"SlowRun", 0, [](ActuatorLink& l) { l.ActuatorInit(1); },
                 "Q-100,1200,2000,40000,100000,500,0,1000,1000,50,16\r"},
        WireCase{"OtherRunCodeAsGiven", 0, [](ActuatorLink& l) { l.ActuatorInit(-7); },
                 "Q-7,1200,2000,40000,100000,500,0,1000,1000,50,16\r"},
        WireCase{"StepMove", 535210, [](ActuatorLink& l) { l.ActuatorGoto(9); },
                 "M2500,6400,1200,4000,40000,100000,800,0,1000,1000,50,16\r"},
        WireCase{"FastMove", 0, [](ActuatorLink& l) { l.ActuatorGoto(10); },
                 "M537710,12000,1200,4000,40000,100000,800,0,1000,1000,50,16\r"},
        WireCase{"MoveBeyondTheStroke", 537810, [](ActuatorLink& l) { l.ActuatorGoto(1); },
                 "M-100,100,1200,4000,40000,100000,800,0,1000,1000,50,16\r"},
        WireCase{"SlowestMove", 537709, [](ActuatorLink& l) { l.ActuatorGoto(2); },
                 "M1,200,1200,4000,40000,100000,800,0,1000,1000,50,16\r"}),
    [](const auto& info) { return std::string(info.param.name); });

struct GotoCase {
    const char* name;
    bool focus_active;
    bool present;
    int fase;
    bool sent;
};

class ActuatorGoto : public ::testing::TestWithParam<GotoCase> {};

TEST_P(ActuatorGoto, MovesOnlyWhenTheLinkIsFreeTheControllerAnswersAndHomingIsDone) {
    const GotoCase& c = GetParam();
    KorvaneState state;
    state.FocusActive = c.focus_active;
    state.IOWaarden.ActuatorPresent = c.present;
    state.fase = static_cast<HomingPhase>(c.fase);
    state.TargetLocation = 1000;
    FakeSerialPort port;
    port.open();
    int shown = 0;
    ActuatorHooks hooks;
    hooks.show_target_location = [&](int) { ++shown; };
    ActuatorLink link(state, port, hooks);
    link.ActuatorGoto(9);
    EXPECT_EQ(port.written.size(), c.sent ? 1u : 0u);
    EXPECT_EQ(shown, c.sent ? 1 : 0) << "Edit3 shows only a target that was sent";
}

// A move goes out only when no command is being written, the controller is present and the homing
// phase is neither 1 nor 2; phase 0, never homed, still moves. The show_target_location hook is
// counted to show the displayed target follows the same rule.
INSTANTIATE_TEST_SUITE_P(
    Cases, ActuatorGoto,
    ::testing::Values(GotoCase{"Free", false, true, 3, true},
                      GotoCase{"NeverHomed", false, true, 0, true},
                      GotoCase{"WhileACommandIsWritten", true, true, 3, false},
                      GotoCase{"ControllerNotAnswering", false, false, 3, false},
                      GotoCase{"DuringTheFirstEndStopRun", false, true, 1, false},
                      GotoCase{"DuringTheSecondEndStopRun", false, true, 2, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SendActuatorCommand, WritesNothingWhileThePortIsClosed) {
    KorvaneState state;
    FakeSerialPort port;
    // The port is never opened here, so the stop is dropped and FocusActive stays false.
    ActuatorLink link(state, port, {});
    link.ActuatorStop();
    EXPECT_TRUE(port.written.empty());
    EXPECT_FALSE(state.FocusActive);
}

struct ReachCase {
    bool mount_short;
    double distance_m;
    DistanceReach reach;
};

class EindAfslag : public ::testing::TestWithParam<ReachCase> {};

TEST_P(EindAfslag, RefusesDistancesOutsideTheStroke) {
    KorvaneState state;
    state.IOWaarden.MODShort = GetParam().mount_short;
    state.MODshortLenght = 166;
    state.MODLongLenght = 636;
    FakeSerialPort port;
    ActuatorLink link(state, port, ActuatorHooks{});
    EXPECT_EQ(link.EindAfslag(GetParam().distance_m), GetParam().reach);
    EXPECT_TRUE(port.written.empty()) << "a question, not a command";
}

// The accepted range moves with the mount length: with the 166 mm short mount 0.18 and 0.95 m
// reach while 0.17 and 0.96 do not; with the 636 mm long mount 0.18 m is too short, 1.42 reaches
// and 1.43 is too long.
INSTANTIATE_TEST_SUITE_P(Cases, EindAfslag,
                         ::testing::Values(ReachCase{true, 0.18, DistanceReach::Reachable},
                                           ReachCase{true, 0.95, DistanceReach::Reachable},
                                           ReachCase{true, 0.17, DistanceReach::TooShort},
                                           ReachCase{true, 0.96, DistanceReach::TooLong},
                                           ReachCase{false, 0.18, DistanceReach::TooShort},
                                           ReachCase{false, 1.42, DistanceReach::Reachable},
                                           ReachCase{false, 1.43, DistanceReach::TooLong}));

} // namespace
} // namespace korvane
