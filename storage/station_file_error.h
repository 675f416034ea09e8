#pragma once

#include <stdexcept>
#include <string>

namespace korvane {

// A station file that cannot be read or written; the text names the file and, for a
// damaged file, the line.
class StationFileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The path of a station file: the station folder followed by the file name.
std::string StationPath(const std::string& dir, const std::string& file_name);

} // namespace korvane
