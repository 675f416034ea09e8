#pragma once

#include <string>

namespace korvane {

// What the program needs of the desktop and the operating system.
class Shell {
  public:
    virtual ~Shell() = default;
    virtual std::string computerName() const = 0;
    virtual std::string userName() const = 0;
    // Opens the file with its default program; false when that fails.
    virtual bool openWithDefaultProgram(const std::string& path) = 0;
    // Hides or shows the desktop's taskbar; nothing on desktops without one.
    virtual void setTaskbarVisible(bool visible) = 0;
    // A line for whoever started the program from a terminal (standard error).
    virtual void reportToConsole(const std::string& line) = 0;
};

} // namespace korvane
