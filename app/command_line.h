#pragma once

#include <QStringList>

#include <string>
#include <vector>

namespace korvane {

struct CommandLine {
    bool simulate = false;
    std::vector<std::string> ports; // replace the discovered serial ports when given
    // The workshop's records server, a libpq connection string without a password; empty: the
    // station folder's file only.
    std::string records_server;
    // Set when the program should print this and end instead of starting: help, version or an
    // error.
    std::string print_and_exit;
    int exit_code = 0;
};

// Reads the program's options. Needs no application object, so --help works without a display.
CommandLine ParseCommandLine(const QStringList& arguments);

} // namespace korvane
