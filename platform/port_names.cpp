/*
 * Reads the number in a serial port name, and orders port names so that USB adapters come first
 * and, within each kind, higher numbers come first.
 */
#include "platform/port_names.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace korvane {

std::optional<int> portNumberOf(std::string_view name) {
    std::size_t i = 0;
    while (i < name.size() && !std::isdigit(static_cast<unsigned char>(name[i]))) {
        ++i;
    }
    if (i == name.size()) {
        return std::nullopt;
    }
    long long number = 0;
    for (; i < name.size() && std::isdigit(static_cast<unsigned char>(name[i])); ++i) {
        number = number * 10 + (name[i] - '0');
        // Checked after each digit, so an overlong run such as COM99999999999 gives none instead
        // of an overflowed number.
        if (number > std::numeric_limits<int>::max()) {
            return std::nullopt;
        }
    }
    return static_cast<int>(number);
}

namespace {

bool isUsbAdapter(const std::string& name) {
    return name.find("ttyUSB") != std::string::npos || name.find("ttyACM") != std::string::npos;
}

} // namespace

std::vector<std::string> PortCandidatesInOrder(const std::vector<std::string>& names) {
    std::vector<std::string> ordered = names;
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) {
        if (isUsbAdapter(a) != isUsbAdapter(b)) {
            return isUsbAdapter(a);
        }
        // Names without digits count as -1 and so come last in their kind; stable_sort keeps ties
        // in their given order.
        return portNumberOf(a).value_or(-1) > portNumberOf(b).value_or(-1);
    });
    return ordered;
}

} // namespace korvane
