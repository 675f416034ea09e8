/*
 * Records each path it is asked to open; has_viewer decides success.
 */
#include "platform/doubles/fake_shell.h"

namespace korvane {

bool FakeShell::openWithDefaultProgram(const std::string& path) {
    opened.push_back(path);
    return has_viewer;
}

} // namespace korvane
