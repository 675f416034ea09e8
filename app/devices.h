#pragma once

#include "platform/capture_device.h"
#include "platform/dialogs.h"
#include "platform/serial_port.h"
#include "platform/shell.h"

namespace korvane {

// The outside world of the main window; the program entry and the tests choose what stands behind
// it.
struct Devices {
    SerialPort& serial;
    CaptureDevice& capture;
    Dialogs& dialogs;
    Shell& shell;
};

} // namespace korvane
