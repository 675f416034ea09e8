#pragma once

#include "common/korvane_state.h"

#include <string>

namespace korvane {

inline constexpr const char* SystemLogFileName = "Korvane.log";

// What the log tells of the computer and the devices, gathered by the window.
struct SystemLogFacts {
    std::string date_time; // short date, one space, time
    std::string computer_name;
    std::string user_name;
    std::string port;      // the actuator's port: device path, or number
    int picture_width = 0; // of the picture shown in the camera area
    int picture_height = 0;
    std::string camera_name;
};

// The 159 lines of the service log, each ended by CR LF: the station, the settings and the
// metre and feet preset tables of banks 1 and 2.
std::string SystemLogText(const KorvaneState& state, const SystemLogFacts& facts);

} // namespace korvane
