/*
 * Tests how TMainform starts, finds its devices, reconnects and shuts down, on fake serial,
 * capture, dialog and shell devices bundled in Bench. Each test builds the form from
 * bench.devices(), sets the fakes' names, answers and open results, then calls FormCreate and,
 * where needed, the timer handlers by hand to step the form. The expectations cover which port or
 * camera is chosen, the commands written to the port, error slots, homing phase and timer states.
 * FailingSettingsForm throws from ReadIniFile to show how a failing start-up step stops the
 * sequence.
 */
#include "app/focus_scale_area.h"
#include "app/mainform.h"

#include "platform/doubles/fake_capture_device.h"
#include "platform/doubles/fake_serial_port.h"
#include "platform/doubles/fake_shell.h"
#include "platform/doubles/scripted_dialogs.h"
#include "tests/app/test_station.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <stdexcept>

namespace korvane {
namespace {

// The fakes share the Bench's lifetime and devices() hands them to the form, so a Bench must
// outlive any form built from it.
struct Bench {
    TestStation station;
    FakeSerialPort serial;
    FakeCaptureDevice capture;
    ScriptedDialogs dialogs;
    FakeShell shell;
    Devices devices() { return Devices{serial, capture, dialogs, shell}; }
};

struct PortCase {
    std::vector<std::string> names;
    bool opens;
    int port_number;
    bool present;
    std::vector<std::string> sent;
};

class PortDiscovery : public ::testing::TestWithParam<PortCase> {};

TEST_P(PortDiscovery, TheHighestNumberedPortIsOpenedAndHomingStarts) {
    Bench bench;
    bench.serial.names = GetParam().names;
    bench.serial.open_succeeds = GetParam().opens;
    TMainform form(bench.devices());
    form.FormCreate();
    const KorvaneState& state = form.state();
    // The highest number wins: COM3, COM12 and COM5 open 12; /dev/pts/4 and /dev/pts/17 open 17.
    // The failing cases expect the numbers given in their rows.
    EXPECT_EQ(bench.serial.portNumber(), GetParam().port_number);
    EXPECT_EQ(state.IOWaarden.ActuatorPresent, GetParam().present);
    // The actuator's error slot is 1 when the actuator is absent and 0 when present.
    EXPECT_EQ(state.ErrorArray[ActuatorErrorSlot], GetParam().present ? 0 : 1);
    EXPECT_EQ(bench.serial.written, GetParam().sent);
    EXPECT_EQ(state.fase, GetParam().present ? HomingPhase::FirstRun : HomingPhase::NotStarted);
    EXPECT_TRUE(bench.dialogs.shown.empty()) << "a missing port raises no message";
    auto* timer5 = form.findChild<QTimer*>(QStringLiteral("Timer5"));
    ASSERT_NE(timer5, nullptr);
    EXPECT_EQ(timer5->isActive(), GetParam().present);
    EXPECT_EQ(timer5->interval(), 50);
    EXPECT_EQ(form.findChild<QComboBox*>(QStringLiteral("ComboBox1"))->count(),
              static_cast<int>(GetParam().names.size()));
}

// The command that follows "k\r" when homing starts, compared as written.
const std::string FirstRun = "Q-2400,1200,2000,40000,100000,500,0,1000,1000,50,16\r";

INSTANTIATE_TEST_SUITE_P(
    Cases, PortDiscovery,
    ::testing::Values(PortCase{{"COM3", "COM12", "COM5"}, true, 12, true, {"k\r", FirstRun}},
                      PortCase{{}, false, 7, false, {}}, PortCase{{"ttyUSB0"}, false, 0, false, {}},
                      PortCase{{"/dev/pts/4", "/dev/pts/17"}, true, 17, true, {"k\r", FirstRun}}));

// Makes the settings step throw, so the tests can see where start-up stops.
class FailingSettingsForm : public TMainform {
  public:
    using TMainform::TMainform;

  protected:
    void ReadIniFile() override {
        throw std::runtime_error("'7.5x' is not a valid floating point value");
    }
};

TEST(Startup, AnErrorEndsTheSequenceAtItsStepWithTheWindowUp) {
    Bench bench;
    bench.serial.names = {"COM3"};
    FailingSettingsForm form(bench.devices());
    form.show();
    form.FormCreate();
    ASSERT_EQ(bench.dialogs.shown.size(), 1u);
    EXPECT_EQ(bench.dialogs.shown[0].kind, MessageKind::Error);
    // rfind at position 0 tests that the message begins with the exception's text.
    EXPECT_EQ(bench.dialogs.shown[0].text.rfind("'7.5x' is not a valid floating point value", 0),
              0u);
    // Settings come before port discovery, so the port is never tried; earlier steps still ran, as
    // FocusPosRuw shows.
    EXPECT_EQ(bench.serial.open_attempts, 0) << "port discovery comes after the settings";
    EXPECT_TRUE(bench.serial.written.empty());
    EXPECT_FALSE(form.findChild<QTimer*>(QStringLiteral("Timer1"))->isActive());
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.state().Meting.FocusPosRuw, 10) << "the steps before the error ran";
}

struct CameraCase {
    std::vector<std::string> names;
    int selected_index;
    bool present;
    std::string started;
};

class CameraDetection : public ::testing::TestWithParam<CameraCase> {};

// Timer1Timer is called by hand to run camera detection. The cases show that the camera must begin
// with uppercase "UI" and that the last such name is picked: "UI-B" at index 3. "ui-lower" and
// "xUI" do not count.
TEST_P(CameraDetection, TheLastDeviceNamedUIIsTheCamera) {
    Bench bench;
    bench.capture.names = GetParam().names;
    TMainform form(bench.devices());
    form.FormCreate();
    form.Timer1Timer();
    const auto* list = form.findChild<QComboBox*>(QStringLiteral("cbVideoInputDevice"));
    EXPECT_EQ(list->count(), static_cast<int>(GetParam().names.size()));
    EXPECT_EQ(list->currentIndex(), GetParam().selected_index);
    EXPECT_EQ(form.state().IOWaarden.CameraPresent, GetParam().present);
    EXPECT_EQ(form.state().ErrorArray[CameraErrorSlot], GetParam().present ? 0 : 1);
    EXPECT_EQ(bench.capture.selected, GetParam().started);
    EXPECT_EQ(bench.capture.start_count, GetParam().present ? 1 : 0);
    EXPECT_EQ(form.state().Capturestarted, GetParam().present);
    if (GetParam().present) {
        // A camera that is found is started once, at this format and frame rate.
        EXPECT_EQ(bench.capture.format, "1600x1200 RGB, 24 bits");
        EXPECT_EQ(bench.capture.frames_per_second, 7.0);
    }
    EXPECT_TRUE(form.findChild<QTimer*>(QStringLiteral("Timer4"))->isActive());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CameraDetection,
    ::testing::Values(CameraCase{{"UI-1240"}, 0, true, "UI-1240"},
                      CameraCase{{"Webcam", "UI-A", "Capture", "UI-B", "Other"}, 3, true, "UI-B"},
                      CameraCase{{"Webcam", "Capture"}, 0, false, ""},
                      CameraCase{{}, -1, false, ""},
                      CameraCase{{"ui-lower", "xUI"}, 0, false, ""}));

TEST(Startup, FirstStateOfTheWindowAndItsTimers) {
    Bench bench;
    TMainform form(bench.devices());
    EXPECT_EQ(form.windowTitle(), "Korvane");
    EXPECT_EQ(form.size(), QSize(1024, 768));
    EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
    // Interval and running state of Timer1 to Timer9 before FormCreate, indexed n - 1.
    const std::pair<int, bool> timers[] = {{750, false}, {50, true},   {166, false},
                                           {50, false},  {50, false},  {25, false},
                                           {500, true},  {100, false}, {200, false}};
    for (int n = 1; n <= 9; ++n) {
        const auto* timer = form.findChild<QTimer*>(QStringLiteral("Timer%1").arg(n));
        ASSERT_NE(timer, nullptr) << n;
        EXPECT_EQ(timer->interval(), timers[n - 1].first) << n;
        EXPECT_EQ(timer->isActive(), timers[n - 1].second) << n;
    }
    for (const char* name : {"Panel1", "Image1", "Panel3", "PaintBox1", "Panel2", "PaintBox2",
                             "PaintBox3", "Panel4", "progbar7", "Label4", "BitBtn3", "RichEdit1"}) {
        EXPECT_NE(form.findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
    }
    EXPECT_EQ(form.findChild<QWidget*>(QStringLiteral("Image1"))->size(), QSize(640, 480));
    EXPECT_EQ(form.findChild<QWidget*>(QStringLiteral("PaintBox2"))->size(), QSize(920, 130));
    EXPECT_EQ(form.findChild<QWidget*>(QStringLiteral("PaintBox3"))->size(), QSize(920, 75));

    form.FormCreate();
    const KorvaneState& state = form.state();
    EXPECT_TRUE(state.SetupSettings.BFOEnabled);
    EXPECT_TRUE(state.IOWaarden.MODLong);
    EXPECT_EQ(state.Meting.FocusPosFine, 2000);
    EXPECT_EQ(state.CurrentWaarde, 1);
    EXPECT_EQ(state.SetupSettings.ScaleImageX, 2.5)
        << "the scale of the frames to come, zoom step 1";
    EXPECT_FALSE(state.Dir.empty());
    EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("Label4"))->text(), "Initializing....");
}

class Reconnect : public ::testing::TestWithParam<int> {};

// A device at the old path is only asked for its status until it answers like our controller;
// then, since it may have been switched off meanwhile, homing runs again from the start.
TEST_P(Reconnect, APortThatComesBackIsProbedThenHomedAgain) {
    Bench bench;
    bench.serial.names = {"COM3"};
    TMainform form(bench.devices());
    form.show();
    form.FormCreate();
    // The phase from 1 to 3 in which the link is lost.
    form.state().fase = static_cast<HomingPhase>(GetParam());
    bench.serial.loseLink();
    EXPECT_FALSE(form.state().IOWaarden.ActuatorPresent);
    EXPECT_EQ(form.state().ErrorArray[ActuatorErrorSlot], 1);
    EXPECT_FALSE(form.findChild<QTimer*>(QStringLiteral("Timer8"))->isActive());
    EXPECT_FALSE(form.findChild<QTimer*>(QStringLiteral("Timer5"))->isActive());

    // A reopen that fails leaves the actuator absent.
    bench.serial.open_succeeds = false;
    form.tryReconnect();
    EXPECT_FALSE(form.state().IOWaarden.ActuatorPresent);

    bench.serial.open_succeeds = true;
    bench.serial.written.clear();
    // Two tries on an open port that stays silent send only the status poll ":\r".
    form.tryReconnect();
    form.tryReconnect();
    EXPECT_EQ(bench.serial.written, (std::vector<std::string>{":\r", ":\r"}))
        << "a device that does not answer gets nothing but a status poll";
    EXPECT_FALSE(form.state().IOWaarden.ActuatorPresent);

    // An answer in the controller's form makes the actuator present again and restarts homing from
    // its first run.
    bench.serial.deliver("`l23456`:11`\r\n");
    EXPECT_TRUE(form.state().IOWaarden.ActuatorPresent);
    EXPECT_EQ(form.state().ErrorArray[ActuatorErrorSlot], 0);
    EXPECT_EQ(bench.serial.written, (std::vector<std::string>{":\r", ":\r", "k\r", FirstRun}));
    EXPECT_EQ(form.state().fase, HomingPhase::FirstRun);
    EXPECT_TRUE(form.findChild<QTimer*>(QStringLiteral("Timer5"))->isActive());
    EXPECT_TRUE(form.findChild<QLabel*>(QStringLiteral("Label4"))->isVisible())
        << "the operator sees that the actuator is being homed";
    // Label4 stays visible through an end stop and hides only when the phase is Homed.
    form.Timer4Timer();
    EXPECT_TRUE(form.findChild<QLabel*>(QStringLiteral("Label4"))->isVisible())
        << "until homing is over";
    form.state().EindsstandBereikt = true;
    form.Timer4Timer();
    EXPECT_TRUE(form.findChild<QLabel*>(QStringLiteral("Label4"))->isVisible())
        << "an end stop confirmed is not the end of homing";
    form.state().fase = HomingPhase::Homed;
    form.Timer4Timer();
    EXPECT_FALSE(form.findChild<QLabel*>(QStringLiteral("Label4"))->isVisible());
    EXPECT_TRUE(bench.dialogs.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(LostAtPhase, Reconnect, ::testing::Values(1, 2, 3));

TEST(SilentController, ShowsTheErrorGlyphKeepsPollingAndIsHomedWhenItAnswers) {
    Bench bench;
    bench.serial.names = {"COM3"};
    TMainform form(bench.devices());
    form.FormCreate();
    form.state().fase = HomingPhase::Homed;
    form.state().EindsstandBereikt = true;
    // The <= runs SilentControllerPolls + 1 polls, one more than the count the controller may stay
    // silent.
    for (int i = 0; i <= SilentControllerPolls; ++i) {
        form.Timer5Timer();
    }
    EXPECT_FALSE(form.state().IOWaarden.ActuatorPresent);
    EXPECT_EQ(form.state().ErrorArray[ActuatorErrorSlot], 1);
    EXPECT_FALSE(form.findChild<QPushButton*>(QStringLiteral("SpeedButton8"))->icon().isNull())
        << "the error glyph on the focus button";
    EXPECT_TRUE(form.findChild<QTimer*>(QStringLiteral("Timer5"))->isActive());
    bench.serial.written.clear();
    // While the controller is silent, a move writes nothing to the port.
    form.focusScale().goToInfinity();
    EXPECT_TRUE(bench.serial.written.empty()) << "no moves to a controller that does not answer";

    // The first answer clears the glyph and homes again from the start.
    bench.serial.deliver("`l5000`:11`");
    EXPECT_TRUE(form.state().IOWaarden.ActuatorPresent);
    EXPECT_TRUE(form.findChild<QPushButton*>(QStringLiteral("SpeedButton8"))->icon().isNull());
    EXPECT_EQ(bench.serial.written, (std::vector<std::string>{"k\r", FirstRun}));
}

TEST(PortChoice, ThePortsFoundAreAskedUsbAdaptersFirstAndTheFirstToAnswerIsOpened) {
    Bench bench;
    bench.serial.names = {"ttyS0", "ttyS1", "ttyUSB0", "ttyUSB1"};
    bench.serial.answers["ttyUSB0"] = "`l2500`:15`\r\n";
    bench.serial.answers["ttyS1"] = "`l2500`:15`\r\n";
    bench.serial.answers["ttyUSB1"] = "OK\r\n";
    TMainform form(bench.devices());
    form.FormCreate();
    // USB adapters are asked first, highest number first. ttyUSB1's "OK" is not the controller's
    // answer, ttyUSB0's is, so asking stops there and ttyS1 is never asked.
    EXPECT_EQ(bench.serial.probed, (std::vector<std::string>{"ttyUSB1", "ttyUSB0"}));
    EXPECT_EQ(bench.serial.selected, std::vector<std::string>{"ttyUSB0"});
    EXPECT_TRUE(form.state().IOWaarden.ActuatorPresent);
}

TEST(PortChoice, WithoutAnAnswerTheHighestNumberedPortIsOpened) {
    Bench bench;
    bench.serial.names = {"ttyS4", "ttyUSB0", "ttyS1"};
    TMainform form(bench.devices());
    form.FormCreate();
    // With no answer from any port, the highest number is opened: ttyS4 over ttyUSB0.
    EXPECT_EQ(bench.serial.probed, (std::vector<std::string>{"ttyUSB0", "ttyS4", "ttyS1"}));
    EXPECT_EQ(bench.serial.selected, std::vector<std::string>{"ttyS4"});
}

TEST(PortChoice, PortsGivenByTheOperatorAreNotAsked) {
    Bench bench;
    bench.serial.names = {"/dev/ttyUSB0", "/dev/ttyUSB3"};
    // Ports given by the operator are not asked and not discovered; the highest is opened.
    bench.serial.discovers = false;
    TMainform form(bench.devices());
    form.FormCreate();
    EXPECT_TRUE(bench.serial.probed.empty());
    EXPECT_EQ(bench.serial.selected, std::vector<std::string>{"/dev/ttyUSB3"});
}

TEST(PortChoice, APortThatCannotBeOpenedIsToldOnTheConsoleAsWell) {
    Bench bench;
    // An empty name with a failing open gives the reason on the console and no dialog.
    bench.serial.names = {""};
    bench.serial.discovers = false;
    bench.serial.open_succeeds = false;
    bench.serial.open_error = "the device name is empty";
    TMainform form(bench.devices());
    form.FormCreate();
    EXPECT_EQ(bench.shell.console,
              std::vector<std::string>{
                  "the actuator's serial port cannot be opened: the device name is empty"});
    EXPECT_EQ(form.state().ErrorArray[ActuatorErrorSlot], 1);
    EXPECT_TRUE(bench.dialogs.shown.empty());
}

TEST(Shutdown, StopsTheActuatorAndCaptureAndClosesThePort) {
    Bench bench;
    bench.serial.names = {"COM4"};
    bench.capture.names = {"UI-1"};
    TMainform form(bench.devices());
    form.show();
    form.FormCreate();
    form.Timer1Timer();
    bench.serial.written.clear();
    // Closing writes one final command to the actuator, closes the port, stops capture once, and
    // ends with a taskbar call of true.
    form.close();
    EXPECT_EQ(bench.serial.written, std::vector<std::string>{"E1000,0,500\r"});
    EXPECT_FALSE(bench.serial.isOpen());
    EXPECT_EQ(bench.capture.stop_count, 1);
    EXPECT_EQ(bench.shell.taskbar_calls.back(), true);
}

} // namespace
} // namespace korvane
