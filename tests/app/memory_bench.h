#pragma once

#include "app/mainform.h"
#include "platform/doubles/fake_capture_device.h"
#include "platform/doubles/fake_shell.h"
#include "platform/doubles/scripted_dialogs.h"
#include "sim/controller_emulation.h"
#include "sim/emulated_serial_port.h"
#include "tests/app/test_station.h"
#include "tests/controller_clock.h"
#include "tests/wait_for.h"

#include <string>
#include <vector>

namespace korvane {

// What homing sends from its first step to its end.
inline const std::vector<std::string> HomingCommands = {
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

// The commands sent, without the status polls.
inline std::vector<std::string> commandsOf(const ControllerEmulation& controller) {
    std::vector<std::string> commands;
    for (const auto& line : controller.commandLog()) {
        if (line != ":") {
            commands.push_back(line);
        }
    }
    return commands;
}

// The window on the controller emulation in memory; simulated time is driven by the test.
struct MemoryBench {
    explicit MemoryBench(ControllerFaults faults) { controller.setFaults(faults); }

    // Runs the event loop until `done` holds, the controller's time four times as fast as the
    // clock's.
    template <typename Condition> bool runUntil(Condition done) {
        return waitFor(
            [&] {
                clock.catchUp();
                return done();
            },
            30000);
    }

    TestStation station;
    ControllerEmulation controller;
    ControllerClock clock{controller, 4.0};
    EmulatedSerialPort serial{controller};
    FakeCaptureDevice camera;
    ScriptedDialogs dialogs;
    FakeShell shell;
    TMainform form{Devices{serial, camera, dialogs, shell}};
};

} // namespace korvane
