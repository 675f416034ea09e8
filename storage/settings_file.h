#pragma once

#include "common/korvane_state.h"

#include <string>

namespace korvane {

inline constexpr const char* SettingsFileName = "Korvane.ini";

// The 23-character exponent form of a real in the settings file: " 7.50000000000000E+0001".
std::string FormatIniReal(double value);

// The settings file's 20 lines for the current values, CR LF line ends.
std::string SettingsFileText(const KorvaneState& state);

// Reads the stored settings from Dir; a missing file gets the defaults and is created.
// A damaged file throws StationFileError naming the file and line and is left as it is.
void ReadIniFile(KorvaneState& state);
// Replaces the settings file with the current values.
void WriteIniFile(const KorvaneState& state);

} // namespace korvane
