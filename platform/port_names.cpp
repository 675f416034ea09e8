#include "platform/port_names.h"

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
        if (number > std::numeric_limits<int>::max()) {
            return std::nullopt;
        }
    }
    return static_cast<int>(number);
}

} // namespace korvane
