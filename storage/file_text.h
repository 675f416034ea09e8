#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// A station file is a few kilobytes; anything far larger is not one of ours.
constexpr std::size_t MaxStationFileBytes = 1024 * 1024;

// The whole content of a file; none when it does not exist. Only regular files up to
// `max_bytes` are read: a pipe, a device or a folder in a file's place throws a
// StationFileError naming the file before anything opens it (opening a pipe waits for a
// writer), and so does a larger file, instead of blocking or filling memory. Other failures to
// read throw as well. Every file of the station folder is read through here.
std::optional<std::string> ReadFileText(const std::string& path,
                                        std::size_t max_bytes = MaxStationFileBytes);

// Replaces the file with `text` through a temporary file and a rename, so that a failed or
// interrupted write leaves the old file whole. Throws StationFileError when it fails.
void WriteFileText(const std::string& path, const std::string& text);

// Removes what an interrupted WriteFileText left in `dir`: temporary copies of the files the
// names match (wildcards allowed: "*.KRV"), such as "Korvane.ini.a1B2c3", once they are older
// than any write in progress could be.
void RemoveStaleTemporaries(const std::string& dir, const std::vector<std::string>& file_names);

// A field of a file as an error message quotes it: at most a few dozen characters, so that a
// damaged file with a huge line still gives a readable message.
std::string QuotedField(std::string_view field);

} // namespace korvane
