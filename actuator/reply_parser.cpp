/*
 * Turns a status reply into values. TrimReply strips control characters and spaces at both ends,
 * and clean keeps only the characters the filter allows. ScanReplyFields finds the 'l' position
 * field and the ':' input field, and ParseReplyInteger reads each one. DeriveInputFlags turns the
 * input word into the four input flags.
 */
#include "actuator/reply_parser.h"

#include <charconv>

namespace korvane {

namespace {

bool isBlankOrControl(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

bool flag(int logic, int bit) {
    // The inputs are active low: 15 - logic inverts the four low bits, so a logic of 14 sets
    // ActuatorLimit alone.
    return ((15 - logic) & bit) == bit;
}

} // namespace

bool PassesReplyFilter(char c) {
    return (c >= '0' && c <= '9') || c == ':' || c == '`' || (c >= 'a' && c <= 'z') || c == '#';
}

std::string TrimReply(std::string_view text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && isBlankOrControl(text[first])) {
        ++first;
    }
    while (last > first && isBlankOrControl(text[last - 1])) {
        --last;
    }
    return std::string(text.substr(first, last - first));
}

std::string clean(std::string_view inputstring) {
    std::string kept;
    // Only the first MaxReplyCharacters characters are examined.
    const auto examined = inputstring.substr(0, MaxReplyCharacters);
    for (const char c : examined) {
        if (PassesReplyFilter(c)) {
            kept += c;
        }
    }
    return TrimReply(kept);
}

ReplyFields ScanReplyFields(std::string_view s) {
    ReplyFields fields;
    const auto n = static_cast<long>(s.size());
    // Positions count from 1; a position beyond the text matches nothing.
    const auto at = [&](long k) {
        return k >= 1 && k <= n ? s[static_cast<std::size_t>(k - 1)] : '\0';
    };
    long i = 0;
    const auto skipBackquotes = [&] {
        while (at(i) == '`') {
            ++i;
        }
    };
    // A field marked by `marker` at i: its text up to the next backquote or the end.
    const auto readField = [&](char marker, std::string& text) {
        if (at(i) != marker) {
            return;
        }
        ++i;
        while (i <= n && at(i) != '`') {
            text += at(i);
            ++i;
        }
    };
    // Example: "l120`:14`" (n = 9). i becomes 1 at 'l', "120" is read up to i = 5, the backquote
    // is skipped to i = 6, "14" is read up to i = 9, and i becomes 10, which ends the loop.
    do {
        ++i;
        skipBackquotes();
        readField('l', fields.position);
        skipBackquotes();
        readField(':', fields.input);
        ++i;
    } while (i < n);
    return fields;
}

// The whole trimmed text must be one integer. Empty text, trailing characters such as "12a", or a
// value that overflows int all give nullopt.
std::optional<int> ParseReplyInteger(std::string_view text) {
    const std::string trimmed = TrimReply(text);
    if (trimmed.empty()) {
        return std::nullopt;
    }
    int value = 0;
    const char* end = trimmed.data() + trimmed.size();
    const auto [stop, error] = std::from_chars(trimmed.data(), end, value);
    if (error != std::errc{} || stop != end) {
        return std::nullopt;
    }
    return value;
}

void DeriveInputFlags(int logic, IORecord& io) {
    io.ActuatorLimit = flag(logic, 1);
    io.CollimatorLens = flag(logic, 2);
    io.MODLong = flag(logic, 4);
    io.MODShort = flag(logic, 8);
}

} // namespace korvane
