#include "app/command_line.h"
#include "app/keypad_forms.h"
#include "app/mainform.h"
#include "platform/qt_capture_device.h"
#include "platform/qt_dialogs.h"
#include "platform/qt_serial_port.h"
#include "platform/qt_shell.h"
#include "sim/simulated_bench.h"

#include <QApplication>

#include <memory>

int main(int argc, char** argv) {
    using namespace korvane;
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvane"));
    QApplication::setApplicationVersion(QStringLiteral("1.0.6"));
    const CommandLine options = ParseCommandLine(QApplication::arguments());

    std::unique_ptr<SimulatedBench> bench;
    std::vector<std::string> ports = options.ports;
    if (options.simulate) {
        bench = std::make_unique<SimulatedBench>();
        if (ports.empty() && !bench->devicePath().empty()) {
            ports.push_back(bench->devicePath());
        }
    }
    QtSerialPort serial(ports);
    QtCaptureDevice cameras;
    CaptureDevice& capture = bench ? static_cast<CaptureDevice&>(bench->camera()) : cameras;
    QtDialogs dialogs;
    QtShell shell;

    TMainform Mainform(Devices{serial, capture, dialogs, shell});
    dialogs.setParent(&Mainform);
    TFocalInputForm FocalInputForm(&Mainform);
    TStoreRecallInputForm StoreRecallInputForm(&Mainform);
    Mainform.show();
    Mainform.FormCreate();
    if (bench) {
        bench->showControlWindow();
    }
    return QApplication::exec();
}
