/*
 * Answers the desktop's questions through Qt and the C library: the host name from QSysInfo, the
 * user name from the environment with the account database behind it, files opened as local file
 * URLs, and console lines on standard error.
 */
#include "platform/qt_shell.h"

#include <QDesktopServices>
#include <QString>
#include <QSysInfo>
#include <QUrl>
#include <QtGlobal>

#include <cstdio>

#ifdef Q_OS_UNIX
#include <pwd.h>
#include <unistd.h>
#endif

namespace korvane {

std::string QtShell::computerName() const {
    return QSysInfo::machineHostName().toStdString();
}

std::string UserNameOf(const std::function<std::string(const char* name)>& variable,
                       const std::function<std::string()>& account_name) {
    // USER goes first; a variable that is set but empty counts as absent, so the next one is
    // tried.
    for (const char* name : {"USER", "USERNAME"}) {
        if (std::string value = variable(name); !value.empty()) {
            return value;
        }
    }
    return account_name();
}

std::string AccountUserName() {
#ifdef Q_OS_UNIX
    // Looks up the effective user's entry; without Unix, or with no entry, the name is empty.
    if (const passwd* account = getpwuid(geteuid()); account != nullptr) {
        return account->pw_name;
    }
#endif
    return {};
}

std::string QtShell::userName() const {
    return UserNameOf([](const char* name) { return qEnvironmentVariable(name).toStdString(); },
                      AccountUserName);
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
