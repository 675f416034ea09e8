#include "app/mainform.h"

#include "platform/doubles/fake_capture_device.h"
#include "platform/doubles/fake_shell.h"
#include "platform/doubles/scripted_dialogs.h"
#include "platform/qt_serial_port.h"
#include "sim/pty_link.h"
#include "tests/app/test_station.h"
#include "tests/app/wait_for.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

// Simulated time runs this much faster than the wall clock, so homing takes about a second.
constexpr double time_scale = 20.0;

// The commands sent, without the status polls.
std::vector<std::string> commandsOf(const ControllerEmulation& controller) {
    std::vector<std::string> commands;
    for (const auto& line : controller.commandLog()) {
        if (line != ":") {
            commands.push_back(line);
        }
    }
    return commands;
}

// The window on the controller emulation, reached through a pseudo-terminal and the real serial
// layer.
struct PtyBench {
    explicit PtyBench(bool collimator_lens) { controller.setCollimatorLens(collimator_lens); }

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
    std::size_t questions;
};

class Homing : public ::testing::TestWithParam<HomingCase> {};

TEST_P(Homing, RunsOnTheControllersRepliesThroughTheSerialLayer) {
    PtyBench bench(GetParam().collimator_lens);
    auto& [station, controller, link, serial, camera, dialogs, shell, form] = bench;
    form.FormCreate();
    ASSERT_EQ(form.state().fase, 1);

    std::vector<std::string> expected = {
        "k",
        "Q-2400,1200,2000,40000,100000,500,0,1000,1000,50,16",
        "E1000,0,500",
        "Z0",
        "M2500,6400,1200,4000,40000,100000,800,0,1000,1000,50,16",
        "Q-100,1200,2000,40000,100000,500,0,1000,1000,50,16",
        "E1000,0,500",
        "Z0",
        "M5000,6400,1200,4000,40000,100000,800,0,1000,1000,50,16",
    };
    expected.insert(expected.end(), GetParam().expected_tail.begin(),
                    GetParam().expected_tail.end());
    const double expected_position = GetParam().collimator_lens ? 537710 - 268855 : 5000;
    // Done means: the last command has gone out and the carriage stands where it sends it.
    waitFor(
        [&] {
            return commandsOf(controller) == expected &&
                   controller.physicalPosition() == expected_position;
        },
        30000);
    EXPECT_EQ(commandsOf(controller), expected);
    EXPECT_DOUBLE_EQ(controller.physicalPosition(), expected_position);
    EXPECT_EQ(form.state().fase, 3);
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

    link.closeMaster();
    ASSERT_TRUE(waitFor([&] { return !form.state().IOWaarden.ActuatorPresent; }));
    EXPECT_EQ(form.state().ErrorArray[ActuatorErrorSlot], 1);
    EXPECT_FALSE(serial.isOpen());
    const long replies = form.repliesReceived();
    waitFor([] { return false; }, 300);
    EXPECT_EQ(form.repliesReceived(), replies);
    form.actuator().ActuatorStop();
    form.close();
    EXPECT_TRUE(dialogs.shown.empty()) << "losing the controller raises no message box";
}

} // namespace
} // namespace korvane
