/*
 * Turns the program's arguments into a CommandLine holding the simulate flag, the records-server
 * connection string and the serial ports. Errors, help and version are not acted on here. They
 * come back as text to print, with an exit code where one applies, so the caller decides how to
 * print and end.
 */
#include "app/command_line.h"

#include <QCommandLineParser>

namespace korvane {

CommandLine ParseCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Korvane, the operator program of the linear lens collimator.\n"
                       "The station folder is the current folder."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and end."));
    const QCommandLineOption version(QStringLiteral("version"),
                                     QStringLiteral("Show the version and end."));
    parser.addOption(help);
    parser.addOption(version);
    const QCommandLineOption simulate(
        QStringLiteral("simulate"),
        QStringLiteral("Run on the simulated bench: an emulated actuator controller on a "
                       "pseudo-terminal and a simulated camera."));
    const QCommandLineOption port(
        QStringLiteral("port"),
        QStringLiteral(
            "Use this serial device instead of the ports found (repeatable). Of several, "
            "the highest-numbered is opened, else the first given."),
        QStringLiteral("DEVICE"));
    const QCommandLineOption records_server(
        QStringLiteral("records-server"),
        QStringLiteral("Share the service record with the workshop's other benches on this "
                       "PostgreSQL server, a connection string such as \"host=records "
                       "dbname=korvane user=bench1\" (the password from ~/.pgpass or "
                       "PGPASSWORD, never here). Every check is kept in the station folder "
                       "first and sent when the server answers."),
        QStringLiteral("CONNECTION"));
    parser.addOption(simulate);
    parser.addOption(port);
    parser.addOption(records_server);
    // Without an application object the parser cannot name the program itself.
    const auto helpText = [&parser] {
        return parser.helpText().replace(QStringLiteral("<executable_name>"),
                                         QStringLiteral("korvane"));
    };
    CommandLine options;
    // A parse error, such as an unknown option or --port without a device, returns exit code 2
    // with the error above the help text.
    if (!parser.parse(arguments)) {
        options.print_and_exit =
            (parser.errorText() + QLatin1Char('\n') + helpText()).toStdString();
        options.exit_code = 2;
        return options;
    }
    // Positional arguments are refused the same way, and only the first one is named.
    if (!parser.positionalArguments().isEmpty()) {
        options.print_and_exit =
            (QStringLiteral("Unexpected argument: ") + parser.positionalArguments().constFirst() +
             QLatin1Char('\n') + helpText())
                .toStdString();
        options.exit_code = 2;
        return options;
    }
    // Help and version set no exit code here. Help is tested first, so asking for both prints the
    // help.
    if (parser.isSet(help)) {
        options.print_and_exit = helpText().toStdString();
        return options;
    }
    if (parser.isSet(version)) {
        options.print_and_exit = "Korvane 1.0.6\n";
        return options;
    }
    // Reached only when the arguments are valid and neither help nor version was asked for.
    options.simulate = parser.isSet(simulate);
    options.records_server = parser.value(records_server).toStdString();
    // Every --port given is kept in command-line order; choosing among them is left to the caller.
    for (const QString& device : parser.values(port)) {
        options.ports.push_back(device.toStdString());
    }
    return options;
}

} // namespace korvane
