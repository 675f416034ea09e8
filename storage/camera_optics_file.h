#pragma once

#include "common/records.h"

#include <string>

namespace korvane {

// The camera's pixel pitch and the relay optics' magnification, entered by the station's
// technician in a text file in the station folder, one "Key=value" a line:
//   PixelPitchUm=3.45
//   Magnification=2.0
// Either line may be left out (or its value left empty): the figure is then not given and MTF
// is shown in cycles per pixel only. The program only reads the file.
inline constexpr const char* CameraOpticsFileName = "Korvane-optics.ini";

// The figures in the file's text; a damaged text throws StationFileError naming `file_name` and
// the line.
CameraOptics ReadCameraOpticsText(const std::string& file_name, const std::string& text);
// The figures in `dir`'s file; none given when the file does not exist. A damaged file throws
// StationFileError naming it and the line.
CameraOptics ReadCameraOpticsFile(const std::string& dir);

} // namespace korvane
