/*
 * Builds the actuator controller's command lines and turns run and move codes into the velocities
 * and speeds sent; a code without a mapping is sent unchanged.
 */
#include "actuator/wire_format.h"

#include <algorithm>
#include <cmath>

namespace korvane {

std::string FormatCommand(char Commando, const SendStringArray& SendString, int Lengte) {
    std::string text(1, Commando);
    // Parameters start at index 1, and the size bound stops a too-large Lengte from reading past
    // the array. For example, 'M' with Lengte 2 and parameters 5 and 9 gives "M5,9\r", and Lengte
    // 0 gives "M\r".
    for (int k = 1; k <= Lengte && k < static_cast<int>(SendString.size()); ++k) {
        if (k > 1) {
            text += ',';
        }
        text += std::to_string(SendString[static_cast<std::size_t>(k)]);
    }
    text += '\r';
    return text;
}

int RunVelocity(int code) {
    switch (code) {
    case RunCodeSlow:
        return -100;
    case RunCodeFast:
        return -2400;
    default:
        return code;
    }
}

int MoveSpeed(int code) {
    switch (code) {
    case 1:
        return 100;
    case 2:
        return 200;
    case 9:
        return 6400;
    case 10:
        return 12000;
    default:
        return code;
    }
}

// For example, 250 counts a second gives 25, while 55 rounds to 6 and is raised to 11.
int SweepSpeedCode(double counts_per_second) {
    constexpr long first_plain_value = 11;
    return static_cast<int>(
        std::max(std::lround(counts_per_second / CountsPerSecondPerSpeedValue), first_plain_value));
}

} // namespace korvane
