#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// The port number of a port name: the characters up to the first digit are skipped and
// the digits that follow are the number ("COM12" -> 12, "ttyUSB0" -> 0). None without digits.
std::optional<int> portNumberOf(std::string_view name);

// The order in which to ask ports for the controller: USB serial adapters first, then the
// rest; within each, the highest port number first.
std::vector<std::string> PortCandidatesInOrder(const std::vector<std::string>& names);

} // namespace korvane
