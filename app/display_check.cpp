/*
 * Detects a missing display before the window system starts, and while a DisplayFailureGuard
 * lives, turns Qt's fatal messages into plain lines on stderr and an exit with NoDisplayExitCode.
 */
#include "app/display_check.h"

#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace korvane {

namespace {

void handleMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtFatalMsg) {
        // Non-fatal messages are printed with Qt's own formatting, and the program goes on.
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
        return;
    }
    std::fprintf(stderr, "korvane: %s\nkorvane: %s\n", qPrintable(message), NoDisplayAdvice);
    std::fflush(stderr);
    // After the explicit flush, _Exit ends the process at once, without running atexit handlers or
    // destructors.
    std::_Exit(NoDisplayExitCode);
}

} // namespace

std::string MissingDisplayReason(const std::function<std::string(const char*)>& variable) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    if (variable("QT_QPA_PLATFORM").empty() && variable("DISPLAY").empty() &&
        variable("WAYLAND_DISPLAY").empty()) {
        return "no display found (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    }
#else
    (void)variable;
#endif
    return {};
}

DisplayFailureGuard::DisplayFailureGuard() {
    qInstallMessageHandler(handleMessage);
}

DisplayFailureGuard::~DisplayFailureGuard() {
    // Back to Qt's own handler.
    qInstallMessageHandler(nullptr);
}

} // namespace korvane
