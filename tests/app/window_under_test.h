#pragma once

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

    TestStation station;
    FakeSerialPort serial;
    FakeCaptureDevice capture;
    ScriptedDialogs dialogs;
    FakeShell shell;
    TMainform form{Devices{serial, capture, dialogs, shell}};
};

} // namespace korvane
