#pragma once

#include "sim/controller_emulation.h"

#include <string>
#include <vector>

namespace korvane {

// The actuator positions of the move commands in the controller's log, oldest first.
inline std::vector<int> movesInLog(const ControllerEmulation& controller) {
    std::vector<int> moves;
    for (const std::string& line : controller.commandLog()) {
        if (!line.empty() && line.front() == 'M') {
            moves.push_back(std::stoi(line.substr(1)));
        }
    }
    return moves;
}

} // namespace korvane
