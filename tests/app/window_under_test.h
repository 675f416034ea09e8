#pragma once

#include "app/information_screen.h"
#include "app/mainform.h"
#include "platform/doubles/fake_capture_device.h"
#include "platform/doubles/fake_serial_port.h"
#include "platform/doubles/fake_shell.h"
#include "platform/doubles/scripted_dialogs.h"
#include "tests/app/test_station.h"

#include <string>

namespace korvane {

// The main window on test doubles in a station folder of its own, optionally with a settings
// file; start-up is left to the test.
struct WindowUnderTest {
    explicit WindowUnderTest(const std::string& settings = {}) {
        if (!settings.empty()) {
            station.write("Korvane.ini", settings);
        }
    }

    KorvaneState& state() { return form.state(); }
    // Starts the window on a fake port and takes homing as done: moves are refused while
    // homing runs.
    void startHomed() {
        serial.names = {"COM3"};
        form.FormCreate();
        state().fase = HomingPhase::Homed;
    }

    TestStation station;
    FakeSerialPort serial;
    FakeCaptureDevice capture;
    ScriptedDialogs dialogs;
    FakeShell shell;
    TMainform form{Devices{serial, capture, dialogs, shell}};
};

} // namespace korvane
