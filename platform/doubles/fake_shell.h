#pragma once

#include "platform/shell.h"

#include <string>
#include <vector>

namespace korvane {

// The desktop for tests: fixed names, and a record of what was opened or hidden.
class FakeShell : public Shell {
  public:
    std::string computer = "BENCH-PC";
    std::string user = "technician";
    std::vector<std::string> opened;
    std::vector<bool> taskbar_calls;
    std::vector<std::string> console;
    bool has_viewer = true; // a program opens the files asked for

    std::string computerName() const override { return computer; }
    std::string userName() const override { return user; }
    bool openWithDefaultProgram(const std::string& path) override;
    void setTaskbarVisible(bool visible) override { taskbar_calls.push_back(visible); }
    void reportToConsole(const std::string& line) override { console.push_back(line); }
};

} // namespace korvane
