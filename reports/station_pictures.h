#pragma once

#include <QImage>

#include <cstddef>
#include <optional>
#include <string>

namespace korvane {

// Largest picture file read from the station folder; a picture may be far larger than the
// station's text files.
inline constexpr std::size_t MaxStationPictureBytes = 16 * 1024 * 1024;

// A picture file of the station folder, such as "logo.jpg"; none when it is not there or the
// name is not a plain file name. A file that is there but cannot be used throws
// StationFileError naming it and why: a link leading out of the folder, not a plain file (a
// pipe, a device, a folder), larger than MaxStationPictureBytes, unreadable, or no picture.
std::optional<QImage> LoadStationPicture(const std::string& station_dir, const std::string& name);

} // namespace korvane
