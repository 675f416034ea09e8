#pragma once

#include <charconv>
#include <cmath>
#include <string>

namespace korvane {

// An error or a change with its sign and `decimals` places, '.' whatever the language: "+1.5",
// "-0.3", "+∞". A value that rounds to zero is "+0.0": "-0.0" would read as an error.
inline std::string SignedFixed(double value, int decimals) {
    if (std::isinf(value)) {
        return value > 0 ? "+∞" : "-∞";
    }
    char text[400]; // the longest double in fixed notation with a few places
    const auto [end, error] =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    std::string digits(text, error == std::errc{} ? end : text);
    if (!digits.empty() && digits.front() == '-') {
        if (digits.find_first_not_of("-0.") != std::string::npos) {
            return digits;
        }
        digits.erase(0, 1);
    }
    return "+" + digits;
}

} // namespace korvane
