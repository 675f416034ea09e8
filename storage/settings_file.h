#pragma once

#include "common/korvane_state.h"

#include <string>

namespace korvane {

inline constexpr const char* SettingsFileName = "Korvane.ini";
// Appended to the settings file's name for the copy kept of a damaged file.
inline constexpr const char* DamagedCopySuffix = ".damaged";

// The 23-character exponent form of a real in the settings file: " 7.50000000000000E+0001".
std::string FormatIniReal(double value);

// The settings file's 20 lines for the current values, CR LF line ends.
std::string SettingsFileText(const KorvaneState& state);

// Reads the settings file's text into the state; a damaged text throws StationFileError naming
// `file_name` and the line, and changes nothing.
void ReadSettingsText(const std::string& file_name, const std::string& text, KorvaneState& state);
// Reads the stored settings from Dir; a missing file gets the defaults and is created.
// A damaged file throws StationFileError naming the file and line and is left as it is, with a
// byte-for-byte copy beside it.
void ReadIniFile(KorvaneState& state);
// Replaces the settings file with the current values.
void WriteIniFile(const KorvaneState& state);

} // namespace korvane
