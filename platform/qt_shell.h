#pragma once

#include "platform/shell.h"

#include <functional>
#include <string>

namespace korvane {

// The name of the user the program runs as: the environment's USER (Unix) or USERNAME
// (Windows), else the account's own name, since a service started as root may have neither
// variable. `variable` reads the environment and `account_name` looks the account up.
std::string UserNameOf(const std::function<std::string(const char* name)>& variable,
                       const std::function<std::string()>& account_name);

// The name of the account the program runs as; empty where it cannot be looked up.
std::string AccountUserName();

// The desktop through Qt: host and user names, QDesktopServices for opening files.
// Linux desktops have no taskbar to hide, so that does nothing.
class QtShell : public Shell {
  public:
    std::string computerName() const override;
    std::string userName() const override;
    bool openWithDefaultProgram(const std::string& path) override;
    void setTaskbarVisible(bool visible) override;
    void reportToConsole(const std::string& line) override;
};

} // namespace korvane
