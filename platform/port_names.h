#pragma once

#include <optional>
#include <string_view>

namespace korvane {

// The port number of a port name: the characters up to the first digit are skipped and
// the digits that follow are the number ("COM12" -> 12, "ttyUSB0" -> 0). None without digits.
std::optional<int> portNumberOf(std::string_view name);

} // namespace korvane
