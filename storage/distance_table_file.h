#pragma once

#include "common/korvane_state.h"

#include <string>

namespace korvane {

inline constexpr const char* DistanceTableFileName = "Korvane-loc.ini";
inline constexpr const char* DistanceTableWrittenFileName = "Korvane-loc-testje.ini";

// Clears every entry of the preset table.
void ResetPresetMemory(KorvaneState& state);

// Reads the infinity reference and the preset table from the distance table file in Dir.
// A missing or damaged file, or one that breaks the table's limits (more than 30 rows in a
// bank, a bank other than 0..2, no "FEET" marker line), throws StationFileError naming the
// file and line; the table is then left as it was.
void ReadLocFile(KorvaneState& state);
// Reads a distance table file's text into the state, with the checks and errors of ReadLocFile.
void ReadDistanceTableText(const std::string& file_name, const std::string& text,
                           KorvaneState& state);

// The text the writer produces: the reference, banks 0 and 1 of the metric list, the marker
// line, banks 0 and 1 of the feet list; each bank's list ends at its first unlabelled row.
std::string DistanceTableText(const KorvaneState& state);
void WriteLocFile(const KorvaneState& state);

} // namespace korvane
