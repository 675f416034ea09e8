#include "actuator/wire_format.h"

namespace korvane {

std::string FormatCommand(char Commando, const SendStringArray& SendString, int Lengte) {
    std::string text(1, Commando);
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

} // namespace korvane
