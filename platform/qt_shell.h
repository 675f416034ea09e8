#pragma once

#include "platform/shell.h"

namespace korvane {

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
