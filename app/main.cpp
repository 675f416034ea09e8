#include "app/command_line.h"
#include "app/display_check.h"
#include "app/mainform.h"
#include "app/shut_down_screen.h"
#include "platform/capture_device_set.h"
#include "platform/qt_capture_device.h"
#include "platform/qt_dialogs.h"
#include "platform/qt_serial_port.h"
#include "platform/qt_shell.h"
#include "platform/termination_signals.h"
#include "sim/simulated_bench.h"

#include <QApplication>

#ifdef KORVANE_HAS_ARAVIS
#include "platform/aravis_capture_device.h"
#endif

#include <cstdio>
#include <memory>
#include <optional>

int main(int argc, char** argv) {
    using namespace korvane;
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    const CommandLine options = ParseCommandLine(arguments);
    if (!options.print_and_exit.empty()) {
        std::fputs(options.print_and_exit.c_str(), options.exit_code == 0 ? stdout : stderr);
        return options.exit_code;
    }
    if (const std::string reason = MissingDisplayReason(
            [](const char* name) { return qEnvironmentVariable(name).toStdString(); });
        !reason.empty()) {
        std::fprintf(stderr, "korvane: %s\nkorvane: %s\n", reason.c_str(), NoDisplayAdvice);
        return NoDisplayExitCode;
    }
    std::optional<DisplayFailureGuard> display_guard(std::in_place);
    QApplication application(argc, argv);
    display_guard.reset();
    QApplication::setApplicationName(QStringLiteral("Korvane"));

    std::unique_ptr<SimulatedBench> bench;
    std::vector<std::string> ports = options.ports;
    if (options.simulate) {
        bench = std::make_unique<SimulatedBench>();
        if (ports.empty() && !bench->devicePath().empty()) {
            ports.push_back(bench->devicePath());
        }
    }
    QtSerialPort serial(ports);
    // Real cameras are not even looked for on the simulated bench: the multimedia back end's
    // enumeration is slow and noisy where no camera is used. Webcams first, then industrial
    // cameras: the camera is found by name across both.
    struct RealCameras {
        QtCaptureDevice webcams;
#ifdef KORVANE_HAS_ARAVIS
        AravisCaptureDevice industrial;
        CaptureDeviceSet all{{&webcams, &industrial}};
#else
        CaptureDeviceSet all{{&webcams}};
#endif
    };
    std::optional<RealCameras> cameras;
    if (!bench) {
        cameras.emplace();
    }
    CaptureDevice& capture = bench ? static_cast<CaptureDevice&>(bench->camera()) : cameras->all;
    QtDialogs dialogs;
    QtShell shell;

    TMainform Mainform(Devices{serial, capture, dialogs, shell});
    dialogs.setParent(&Mainform);
    // kill, Ctrl+C, a closed terminal and a machine shutting down end the program like the
    // "Shutdown" button, whatever box or keypad is open: the carriage stops, the camera stops
    // and the port closes. A second signal ends the program at once.
    bool ended_by_signal = false;
    const TerminationSignals termination([&Mainform, &dialogs, &ended_by_signal](int) {
        ended_by_signal = true;
        Mainform.shutDown().SpeedButton23Click();
        dialogs.closeAll();
        QApplication::exit(0);
    });
    Mainform.setRecordsServer(options.records_server);
    Mainform.show();
    Mainform.FormCreate();
    // A signal that came while start-up waited for the operator has shut everything down.
    if (ended_by_signal) {
        return 0;
    }
    // A port named on the command line is the operator's choice: say what became of it.
    if (!options.ports.empty() && serial.isOpen()) {
        std::fprintf(stderr, "korvane: the actuator's serial port is %s\n",
                     serial.devicePath().value_or("").c_str());
    }
    if (bench) {
        // The simulated lens's focus ring is engraved with the metric presets of the first bank.
        bench->setFocusRingMarks(FocusRingMarksOf(Mainform.state().Afstandtabel, 0, 0));
        bench->showControlWindow();
    }
    return QApplication::exec();
}
