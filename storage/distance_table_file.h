#pragma once

#include "common/korvane_state.h"

#include <string>

namespace korvane {

inline constexpr const char* DistanceTableFileName = "Korvane-loc.ini";
// The file as it was before the last write, kept beside it.
inline constexpr const char* DistanceTableBackupFileName = "Korvane-loc.ini.bak";

// Clears every entry of the preset table.
void ResetPresetMemory(KorvaneState& state);

// Reads the infinity reference, the note after it on the first line, and the preset table from
// the distance table file in Dir.
// A missing or damaged file, or one that breaks the table's limits (more than 30 rows in a
// bank, a bank other than 0..2, no "FEET" marker line), throws StationFileError naming the
// file and line; the table is then left as it was. The marker line ends the metric list and
// takes no row.
void ReadLocFile(KorvaneState& state);
// Reads a distance table file's text into the state, with the checks and errors of ReadLocFile.
void ReadDistanceTableText(const std::string& file_name, const std::string& text,
                           KorvaneState& state);

// The text the writer produces: the reference followed by its note; the metric list of banks 0, 1
// and 2; the marker line; the feet list of banks 0, 1 and 2. Each bank's list holds every row up to
// its last one with a label, a value or a collimator flag, empty rows included, so the reader gets
// back the same table. A label that would break the file (a line end in it, or "FEET" in the metric
// list) throws StationFileError.
std::string DistanceTableText(const KorvaneState& state);
// Replaces the distance table file in Dir with the writer's text, after copying the file as it
// was to the backup file. When the copy fails, the table file is left as it was and
// StationFileError is thrown.
void WriteLocFile(const KorvaneState& state);

} // namespace korvane
