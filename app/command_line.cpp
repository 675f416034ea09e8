#include "app/command_line.h"

#include <QCommandLineParser>

namespace korvane {

CommandLine ParseCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Korvane, the operator program of the linear lens collimator.\n"
                       "The station folder is the current folder."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption simulate(
        QStringLiteral("simulate"),
        QStringLiteral("Run on the simulated bench: an emulated actuator controller on a "
                       "pseudo-terminal and a simulated camera."));
    const QCommandLineOption port(
        QStringLiteral("port"),
        QStringLiteral("Use this serial device instead of the ports found (repeatable); the "
                       "highest-numbered one is opened."),
        QStringLiteral("DEVICE"));
    parser.addOption(simulate);
    parser.addOption(port);
    parser.process(arguments);

    CommandLine options;
    options.simulate = parser.isSet(simulate);
    for (const QString& device : parser.values(port)) {
        options.ports.push_back(device.toStdString());
    }
    return options;
}

} // namespace korvane
