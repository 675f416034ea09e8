#pragma once

#include <optional>
#include <string>

namespace korvane {

// The drive's play as measured on this bench, kept in the station folder so that it holds
// across starts: "PlayCounts=<counts>" and a CR LF.
inline constexpr const char* DrivePlayFileName = "Korvane-play.ini";

// The play in the file's text; a damaged text throws StationFileError naming `file_name` and
// the line.
int ReadDrivePlayText(const std::string& file_name, const std::string& text);
// The play stored in `dir`; none when the file does not exist. A damaged file throws
// StationFileError naming it and the line, and is left as it is.
std::optional<int> ReadDrivePlayFile(const std::string& dir);
// Replaces the file, through a temporary file and a rename.
void WriteDrivePlayFile(const std::string& dir, int play_counts);

} // namespace korvane
