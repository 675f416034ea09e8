/*
 * Drives homing of the actuator against the controller emulation and checks the commands sent,
 * where the carriage stands, the homing phase and the dialogs shown. PtyBench reaches the
 * emulation through a pseudo-terminal and the real QtSerialPort, with simulated time sped up.
 * MemoryBench runs the same emulation in memory, with injectable line faults and its own clock.
 * The cases cover homing with and without a collimator lens, a controller pulled away while
 * running, faulty lines, and a controller that comes back after a power cycle.
 */
#include "app/focus_scale_area.h"
#include "app/mainform.h"

#include "platform/doubles/fake_capture_device.h"
#include "platform/doubles/fake_shell.h"
#include "platform/doubles/scripted_dialogs.h"
#include "platform/qt_serial_port.h"
#include "sim/emulated_serial_port.h"
#include "sim/pty_link.h"
#include "tests/app/memory_bench.h"
#include "tests/app/test_station.h"
#include "tests/controller_clock.h"
#include "tests/wait_for.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

// Simulated time runs this much faster than the wall clock, so homing takes about a second.
constexpr double time_scale = 20.0;

// The window on the controller emulation, reached through a pseudo-terminal and the real serial
// layer.
struct PtyBench {
    // The lens is set before any test calls FormCreate, so homing sees it from the first reply.
    explicit PtyBench(bool collimator_lens) { controller.setCollimatorLens(collimator_lens); }

    // Members are built in declaration order: the link needs the controller, the serial port needs
    // the link's device path, and the form needs the port. They are destroyed in reverse, so the
    // form goes first.
    TestStation station;
    ControllerEmulation controller;
    PtyLink link{controller, time_scale};
    QtSerialPort serial{{link.devicePath()}};
    FakeCaptureDevice camera;
    ScriptedDialogs dialogs;
    FakeShell shell;
    TMainform form{Devices{serial, camera, dialogs, shell}};
};

struct HomingCase {
    bool collimator_lens;
    std::vector<std::string> expected_tail;
    // How many dialogs homing is expected to show.
    std::size_t questions;
};

class Homing : public ::testing::TestWithParam<HomingCase> {};

TEST_P(Homing, RunsOnTheControllersRepliesThroughTheSerialLayer) {
    PtyBench bench(GetParam().collimator_lens);
    auto& [station, controller, link, serial, camera, dialogs, shell, form] = bench;
    form.FormCreate();
    ASSERT_EQ(form.state().fase, HomingPhase::FirstRun);

    std::vector<std::string> expected = HomingCommands;
    expected.insert(expected.end(), GetParam().expected_tail.begin(),
                    GetParam().expected_tail.end());
    // With the lens, the extra move leaves the carriage at 537710 - 268855 = 268855. Without it,
    // the carriage stays at 5000, where homing leaves it.
    const double expected_position = GetParam().collimator_lens ? 537710 - 268855 : 5000;
    // Done means: the last command has gone out and the carriage stands where it sends it.
    waitFor(
        [&] {
            return commandsOf(controller) == expected &&
                   controller.physicalPosition() == expected_position;
        },
        30000);
    // The wait's result is not asserted, so after a timeout these expectations report which part
    // differs.
    EXPECT_EQ(commandsOf(controller), expected);
    EXPECT_DOUBLE_EQ(controller.physicalPosition(), expected_position);
    EXPECT_EQ(form.state().fase, HomingPhase::Homed);
    EXPECT_TRUE(form.state().EindsstandBereikt);
    EXPECT_EQ(dialogs.shown.size(), GetParam().questions);
    if (GetParam().questions > 0) {
        EXPECT_EQ(dialogs.shown[0].kind, MessageKind::ConfirmYesNo);
        EXPECT_EQ(dialogs.shown[0].text, "Go to infinity position?");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Homing,
    ::testing::Values(
        HomingCase{false, {}, 0},
        HomingCase{true, {"M268855,12000,1200,4000,40000,100000,800,0,1000,1000,50,16"}, 1}));

TEST(Homing, APulledControllerLeavesTheProgramRunning) {
    PtyBench bench(false);
    auto& [station, controller, link, serial, camera, dialogs, shell, form] = bench;
    form.FormCreate();
    ASSERT_TRUE(waitFor([&] { return form.repliesReceived() >= 3; }));

    // Closing the master end makes the device vanish under the real serial port.
    link.closeMaster();
    ASSERT_TRUE(waitFor([&] { return !form.state().IOWaarden.ActuatorPresent; }));
    EXPECT_EQ(form.state().ErrorArray[ActuatorErrorSlot], 1);
    EXPECT_FALSE(serial.isOpen());
    const long replies = form.repliesReceived();
    // The predicate is never true, so this only lets events run for 300 ms to show that no further
    // replies arrive after the port is gone.
    waitFor([] { return false; }, 300);
    EXPECT_EQ(form.repliesReceived(), replies);
    form.actuator().ActuatorStop();
    form.close();
    // Stopping the actuator and closing the window without a controller must not show a message
    // box either.
    EXPECT_TRUE(dialogs.shown.empty()) << "losing the controller raises no message box";
}

struct LineCase {
    const char* name;
    ControllerFaults faults;
};

class HomingOnAFaultyLine : public ::testing::TestWithParam<LineCase> {};

// Replies in pieces, in pairs or with damaged bytes home the actuator with the same commands as
// whole replies do.
TEST_P(HomingOnAFaultyLine, SendsTheSameCommandsAsOnAGoodLine) {
    MemoryBench bench(GetParam().faults);
    bench.form.FormCreate();
    // Waiting for PreviousLocation as well makes sure the form has taken in the final position,
    // not only sent the last command.
    bench.runUntil([&] {
        return commandsOf(bench.controller) == HomingCommands &&
               bench.form.state().PreviousLocation == 5000;
    });
    EXPECT_EQ(commandsOf(bench.controller), HomingCommands);
    EXPECT_DOUBLE_EQ(bench.controller.physicalPosition(), 5000);
    EXPECT_EQ(bench.form.state().fase, HomingPhase::Homed);
    EXPECT_EQ(bench.form.state().PreviousLocation, 5000);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HomingOnAFaultyLine,
    ::testing::Values(LineCase{"Whole", {}}, LineCase{"EveryByte", {ReplySplit::EveryByte}},
                      LineCase{"CutEverywhere", {ReplySplit::Cycling}},
                      LineCase{"MergedPairs", {ReplySplit::None, true}},
                      LineCase{"CutAndMerged", {ReplySplit::Cycling, true}},
                      LineCase{"Garbled", {ReplySplit::None, false, false, true}}),
    [](const auto& info) { return std::string(info.param.name); });

// Unplugged and plugged back in, or silent for a while after a power cut: the controller's zero
// is gone, so the actuator is homed again and taken back to the operator's target.
struct ReturnCase {
    const char* name;
    bool unplug;
};

class ControllerReturns : public ::testing::TestWithParam<ReturnCase> {};

TEST_P(ControllerReturns, IsHomedAgainAndGoesBackToTheTarget) {
    MemoryBench bench({});
    auto& [station, controller, clock, serial, camera, dialogs, shell, form] = bench;
    form.FormCreate();
    ASSERT_TRUE(bench.runUntil([&] { return commandsOf(controller) == HomingCommands; }));
    form.state().TargetLocation = 300000;
    // The return move expected later goes to this infinity reference, 268855, not to the 300000
    // written just above.
    form.focusScale().goToInfinity(); // to the infinity reference, 268855
    ASSERT_TRUE(bench.runUntil([&] { return controller.physicalPosition() == 537710 - 268855; }));

    // A power cycle loses the controller's zero, so homing has to run again.
    controller.powerCycle();
    if (GetParam().unplug) {
        serial.pullPlug();
        // Pulling the plug clears the actuator's presence at once, before any event loop runs.
        EXPECT_FALSE(form.state().IOWaarden.ActuatorPresent);
        serial.plugBackIn();
    } else {
        // The controller stays silent until the form notices it is absent. The faults are then
        // cleared so its replies reach the form again.
        controller.setFaults({ReplySplit::None, false, true});
        ASSERT_TRUE(bench.runUntil([&] { return !form.state().IOWaarden.ActuatorPresent; }));
        controller.setFaults({});
    }
    // Only the commands sent after the return are compared against a fresh homing.
    const std::size_t before = commandsOf(controller).size();
    ASSERT_TRUE(bench.runUntil([&] {
        // Waiting for more than nine new commands, not just the Homed phase, lets the final move
        // go out before the check.
        return form.state().fase == HomingPhase::Homed &&
               commandsOf(controller).size() > before + 9 &&
               controller.physicalPosition() == 537710 - 268855;
    }));
    const auto commands = commandsOf(controller);
    std::vector<std::string> again(commands.begin() + static_cast<long>(before), commands.end());
    std::vector<std::string> expected = HomingCommands;
    expected.push_back("M268855,12000,1200,4000,40000,100000,800,0,1000,1000,50,16");
    EXPECT_EQ(again, expected);
    EXPECT_TRUE(form.state().IOWaarden.ActuatorPresent);
    // Only the first homing with a lens asks the infinity question; a return never asks it.
    for (const auto& shown : dialogs.shown) {
        EXPECT_NE(shown.kind, MessageKind::ConfirmYesNo) << "no infinity question after a return";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ControllerReturns,
                         ::testing::Values(ReturnCase{"Unplugged", true},
                                           ReturnCase{"SilentAfterAPowerCut", false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace korvane
