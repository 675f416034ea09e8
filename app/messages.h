#pragma once

#include <string>

namespace korvane {

// The operator text of a message key in English; the key itself when it is unknown.
std::string EnglishMessage(const std::string& key);

} // namespace korvane
