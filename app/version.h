#pragma once

namespace korvane {

// Shown on the start-up picture and the information screen.
inline constexpr const char* VersionText = "V 1.0.6/dd 7-10-2018  Korvane lineair collimator";

} // namespace korvane
