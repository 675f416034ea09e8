#pragma once

#include "common/records.h"

#include <optional>
#include <string>
#include <string_view>

namespace korvane {

// At most this many received characters are examined per receive event.
inline constexpr std::size_t MaxReplyCharacters = 100;

// Removes leading and trailing blanks and control characters.
std::string TrimReply(std::string_view text);

// Whether the reply filter keeps a character.
bool PassesReplyFilter(char c);

// The reply filter: of the first 100 characters only digits, ':', '`', 'a'..'z' and '#'
// pass, in their order; the result is trimmed.
std::string clean(std::string_view inputstring);

// The position and input texts of a filtered reply. Fields of several replies in one read
// are appended to each other.
struct ReplyFields {
    std::string position;
    std::string input;
};
ReplyFields ScanReplyFields(std::string_view filtered);

// A trimmed decimal integer; none when empty, not a number or out of range.
std::optional<int> ParseReplyInteger(std::string_view text);

// Input flags from an input value: an input is active when its bit is 0.
void DeriveInputFlags(int logic, IORecord& io);

// The input value with the end stop the only active input (bit 1 clear, the others set): the
// carriage already stands on the stop, so homing sends no run toward it.
inline constexpr int InputsOnlyEndStop = 14;

} // namespace korvane
