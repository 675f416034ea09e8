#pragma once

#include <QImage>

#include <optional>
#include <string>

namespace korvane {

// Largest picture file read from the station folder.
inline constexpr qint64 MaxStationPictureBytes = 16 * 1024 * 1024;

// A picture file of the station folder, such as "logo.jpg"; none when the name is not a plain
// file name, the file is missing, unreadable, too large, or (through a link) lies outside the
// folder.
std::optional<QImage> LoadStationPicture(const std::string& station_dir, const std::string& name);

} // namespace korvane
