#pragma once

#include <QDate>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>

namespace korvane {

// The folder in the station folder that holds the lens memory files.
inline constexpr const char* LensMemoryFolderName = "previous";
inline constexpr const char* LensMemoryFileExtension = ".KRV";

// One lens memory: the state in which a lens (by serial number) was found in focus at one
// focal length, in the order of the file's 11 lines. The focal length is held only in the
// file's name.
struct LensMemory {
    std::string Date; // "dd/mm/yy" with the date separator of the day it was stored
    std::int32_t SerialNumber = 0;
    std::int32_t TargetLocation = 0; // counts
    std::int32_t Gain = 0;
    std::int32_t GraphGain = 0;
    std::int32_t MeetZoomFactor = 0;
    std::int32_t MeasureAreaX = 0;
    std::int32_t MeasureAreaY = 0;
    std::int32_t MSx = 0;
    std::int32_t MSy = 0;
    std::int32_t Squeeze = 0;

    bool operator==(const LensMemory&) const = default;
};

// "356mm-47.KRV": the focal length in tenths of a millimetre (rounded, halves to even), "mm-",
// the serial number and ".KRV".
std::string LensMemoryFileName(double focal_length_mm, std::int32_t serial);

// The date separator of a short date format: its first character that is no letter, digit,
// blank, quote or invisible mark; "/" when it has none.
std::string DateSeparator(const QString& short_date_format);
// "dd/mm/yy" with two-digit day, month and year, separated by `separator`.
std::string LensMemoryDate(const QDate& date, const std::string& separator);
// The same with the system's date separator.
std::string LensMemoryDate(const QDate& date);

// The file's 11 lines, each ended by CR LF.
std::string LensMemoryText(const LensMemory& memory);
// Reads the 11 lines of a lens memory file. A text that ends early or holds anything but one
// integer on lines 2 to 11 throws StationFileError naming `file_name` and the line.
LensMemory ReadLensMemoryText(const std::string& file_name, const std::string& text);

// Replaces the lens memory file in `dir`'s folder "previous", creating the folder when it is
// missing. Throws StationFileError naming the folder or the file when it cannot be written.
void WriteLensMemory(const std::string& dir, double focal_length_mm, const LensMemory& memory);
// The lens memory stored in `dir` for this focal length and serial number; none when there is
// no such file. A damaged file throws StationFileError naming the file and the line.
std::optional<LensMemory> ReadLensMemory(const std::string& dir, double focal_length_mm,
                                         std::int32_t serial);

} // namespace korvane
