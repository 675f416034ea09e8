#include "platform/qt_shell.h"

#include <QDesktopServices>
#include <QString>
#include <QSysInfo>
#include <QUrl>
#include <QtGlobal>

#include <cstdio>

namespace korvane {

std::string QtShell::computerName() const {
    return QSysInfo::machineHostName().toStdString();
}

std::string QtShell::userName() const {
    QString name = qEnvironmentVariable("USER");
    if (name.isEmpty()) {
        name = qEnvironmentVariable("USERNAME");
    }
    return name.toStdString();
}

bool QtShell::openWithDefaultProgram(const std::string& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}

// Linux desktops keep their panels to themselves.
void QtShell::setTaskbarVisible(bool) {}

void QtShell::reportToConsole(const std::string& line) {
    std::fprintf(stderr, "korvane: %s\n", line.c_str());
    std::fflush(stderr);
}

} // namespace korvane
