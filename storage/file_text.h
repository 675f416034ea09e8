#pragma once

#include <optional>
#include <string>

namespace korvane {

// The whole content of a file; none when it does not exist. Other failures to read throw.
std::optional<std::string> ReadFileText(const std::string& path);

// Replaces the file with `text` through a temporary file and a rename, so that a failed or
// interrupted write leaves the old file whole. Throws StationFileError when it fails.
void WriteFileText(const std::string& path, const std::string& text);

} // namespace korvane
