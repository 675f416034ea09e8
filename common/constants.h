#pragma once

#include <cstdint>
#include <string_view>

namespace korvane {

// Actuator and target geometry.
inline constexpr long double SpindleRes = 0.00148779L; // mm of target travel per count
inline constexpr int SpindleLength = 800;              // mm, the full stroke
inline constexpr int StrokeCounts = 537710;            // counts of the full stroke
inline constexpr int BlockSize = 53771;                // counts per focus-scale block
inline constexpr int FineFocusScale = 2000;            // fine units per block
inline constexpr int MODshortBasicLenght = 200;        // mm
inline constexpr int MODlongBasicLenght = 670;         // mm
inline constexpr int SwitchOffset = 34;                // mm
inline constexpr int MacroLenght = 100;                // mm
inline constexpr int TargetOffset = -72500;            // 0.0001 mm units
inline constexpr int EindMarge = 10;                   // mm kept clear of both stroke ends
inline constexpr int FLGrens = 100;                    // mm, focal length that selects step sizes

// Camera.
inline constexpr int CapWidth = 1600;
inline constexpr int CapHeight = 1200;
inline constexpr std::string_view VideoInputFormat = "1600x1200 RGB, 24 bits";
inline constexpr double VideoFrameRate = 7.0;

// Display coordinates of the camera picture.
inline constexpr int DisplayWidth = 640;
inline constexpr int DisplayHeight = 480;

// Colour of an active toggle's panel: red F7, green 0A, blue 26.
struct RgbColour {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};
inline constexpr RgbColour ActiefKleur{0xF7, 0x0A, 0x26};

// Sizes of the shared arrays.
inline constexpr int HistorySamples = 300;
inline constexpr int PresetRows = 30;
inline constexpr int PresetBanks = 3;
inline constexpr int ZoomTrackPoints = 25;
inline constexpr int ErrorSlots = 11;
inline constexpr int SendStringSlots = 16;

// The serial port number used when no port is found.
inline constexpr int DefaultPortNumber = 7;

} // namespace korvane
