#pragma once

#include <QStringList>

#include <string>
#include <vector>

namespace korvane {

struct CommandLine {
    bool simulate = false;
    std::vector<std::string> ports; // replace the discovered serial ports when given
};

// Reads the program's options; --help and --version print and leave the program.
CommandLine ParseCommandLine(const QStringList& arguments);

} // namespace korvane
