/*
 * Reads and writes the single-line drive play file. ReadDrivePlayText looks only at the first
 * line. It requires that line to be "PlayCounts=" directly followed by an integer from 0 to
 * MaxPlayCounts, and throws StationFileError otherwise. ReadDrivePlayFile gives none for a missing
 * file. WriteDrivePlayFile writes the key, the number and CR LF.
 */
#include "storage/drive_play_file.h"

#include "common/text_trim.h"
#include "storage/file_text.h"
#include "storage/station_file_error.h"

#include <charconv>
#include <string_view>

namespace korvane {

namespace {
constexpr std::string_view Key = "PlayCounts=";
// Far more than any drive's play; a larger figure is no measurement.
constexpr int MaxPlayCounts = 100000;
} // namespace

int ReadDrivePlayText(const std::string& file_name, const std::string& text) {
    std::string_view line = text;
    // Anything after the first line is ignored.
    if (const auto end = line.find_first_of("\r\n"); end != std::string_view::npos) {
        line = line.substr(0, end);
    }
    const std::string trimmed = Trimmed(line);
    // -1 marks every failure (wrong key, bad digits, text after the number), so the single range
    // check below catches them all. "PlayCounts=12x" stops before the 'x', resets to -1 and
    // throws.
    int counts = -1;
    // Only the outer blanks are trimmed, so "PlayCounts = 5" does not match the key.
    if (std::string_view(trimmed).substr(0, Key.size()) == Key) {
        const std::string_view value = std::string_view(trimmed).substr(Key.size());
        const auto [rest, error] =
            std::from_chars(value.data(), value.data() + value.size(), counts);
        if (error != std::errc{} || rest != value.data() + value.size()) {
            counts = -1;
        }
    }
    // A negative number such as "PlayCounts=-5" parses but fails here, as does one above 100000.
    if (counts < 0 || counts > MaxPlayCounts) {
        throw StationFileError(file_name + ", line 1: expected PlayCounts=<counts from 0 to " +
                               std::to_string(MaxPlayCounts) + ">, found " + QuotedField(trimmed));
    }
    return counts;
}

std::optional<int> ReadDrivePlayFile(const std::string& dir) {
    const std::string path = StationPath(dir, DrivePlayFileName);
    const std::optional<std::string> text = ReadFileText(path);
    if (!text) {
        return std::nullopt;
    }
    return ReadDrivePlayText(path, *text);
}

void WriteDrivePlayFile(const std::string& dir, int play_counts) {
    WriteFileText(StationPath(dir, DrivePlayFileName),
                  std::string(Key) + std::to_string(play_counts) + "\r\n");
}

} // namespace korvane
