// Frames arbitrary serial bytes into status replies and parses each one the way the link does.
// The first two input bytes choose where the stream is cut into two reads; the rest is the
// stream.
#include "fuzz/fuzz_target.h"

#include "actuator/reply_framer.h"
#include "actuator/reply_parser.h"

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {
namespace {

using Replies = std::vector<std::string>;

bool isLineEnd(char c) {
    return c == '\r' || c == '\n';
}

// A decimal integer is an optional minus and digits only; strtoll, a second reading, must agree
// with the parser on which texts are numbers in range and on their value.
void checkReplyInteger(std::string_view field) {
    const std::optional<int> value = ParseReplyInteger(field);
    const std::string text = TrimReply(field);
    const std::size_t digits_from = !text.empty() && text[0] == '-' ? 1 : 0;
    const bool decimal = text.size() > digits_from &&
                         text.find_first_not_of("0123456789", digits_from) == std::string::npos;
    if (!decimal) {
        CheckProperty(!value, "a text that is no decimal integer gave a value");
        return;
    }
    errno = 0;
    const long long read_again = std::strtoll(text.c_str(), nullptr, 10);
    const bool in_range = errno == 0 && read_again >= std::numeric_limits<int>::min() &&
                          read_again <= std::numeric_limits<int>::max();
    CheckProperty(value.has_value() == in_range,
                  "the parser and strtoll disagree on a number's range");
    CheckProperty(!value || *value == read_again, "a reply integer has the wrong value");
}

// What the link does with a reply: filter, scan the fields, convert them.
void parseReply(std::string_view reply) {
    CheckProperty(!TrimReply(reply).empty(), "a blank reply was handed out");
    const std::string filtered = clean(TrimReply(reply));
    CheckProperty(filtered.size() <= MaxReplyCharacters, "the filter kept too many characters");
    for (const char c : filtered) {
        CheckProperty(PassesReplyFilter(c), "the filter kept a character it drops");
    }
    const ReplyFields fields = ScanReplyFields(filtered);
    CheckProperty(fields.position.find('`') == std::string::npos &&
                      fields.input.find('`') == std::string::npos,
                  "a field runs over its closing backquote");
    CheckProperty(fields.position.size() + fields.input.size() <= filtered.size(),
                  "the fields hold more than the reply");
    checkReplyInteger(fields.position);
    checkReplyInteger(fields.input);
}

Replies feedInReads(std::string_view first_read, std::string_view second_read,
                    std::string& pending_after) {
    ReplyFramer framer;
    Replies replies;
    const auto keep = [&replies](std::string_view reply) { replies.emplace_back(reply); };
    framer.feed(first_read, keep);
    CheckProperty(framer.pending().size() <= ReplyFramer::capacity_bytes,
                  "more than the capacity is pending");
    framer.feed(second_read, keep);
    CheckProperty(framer.pending().size() <= ReplyFramer::capacity_bytes,
                  "more than the capacity is pending");
    pending_after = framer.pending();
    return replies;
}

// Feeds one byte per read and checks what each byte did to the pending reply: appended to it
// (the oldest byte pushed out when full), or handed out with it as a reply. Returns whether a
// byte ever had to push one out.
bool feedByteByByte(std::string_view stream, Replies& replies, std::string& pending_after) {
    ReplyFramer framer;
    bool overflowed = false;
    std::string expected; // what must be pending
    std::size_t completed = 0;
    const std::function<void(std::string_view)> keep = [&](std::string_view reply) {
        replies.emplace_back(reply);
        ++completed;
    };
    for (const char c : stream) {
        completed = 0;
        framer.feed(std::string_view(&c, 1), keep);
        CheckProperty(completed <= 1, "one byte completed two replies");
        if (isLineEnd(c)) {
            CheckProperty(completed == 1 ? replies.back() == expected : TrimReply(expected).empty(),
                          "a line end handed out something other than the pending reply");
            expected.clear();
        } else {
            if (expected.size() == ReplyFramer::capacity_bytes) {
                overflowed = true;
                expected.erase(0, 1);
            }
            expected += c;
            if (completed == 1) {
                CheckProperty(c == '`', "a reply ended at a byte other than a backquote");
                CheckProperty(replies.back() == expected,
                              "a reply ending at its backquote lost bytes");
                expected.clear();
            }
        }
        CheckProperty(framer.pending() == expected, "a received byte was lost or changed");
    }
    pending_after = framer.pending();
    return overflowed;
}

} // namespace
} // namespace korvane

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace korvane;
    if (size < 2) {
        return 0;
    }
    const std::string_view stream(reinterpret_cast<const char*>(data) + 2, size - 2);
    const std::size_t cut = (data[0] | (std::size_t{data[1]} << 8)) % (stream.size() + 1);

    std::string pending_whole;
    const Replies whole = feedInReads(stream, {}, pending_whole);
    std::string pending_cut;
    const Replies cut_in_two = feedInReads(stream.substr(0, cut), stream.substr(cut), pending_cut);
    Replies by_byte;
    std::string pending_by_byte;
    const bool overflowed = feedByteByByte(stream, by_byte, pending_by_byte);

    // Until the buffer has had to drop a byte, where the reads end must not matter. A byte is
    // dropped only when one that is no line end arrives while the capacity is pending: a reply
    // that ends at its backquote empties the buffer as well, so a long run without line ends can
    // be harmless.
    if (!overflowed) {
        CheckProperty(cut_in_two == whole && pending_cut == pending_whole,
                      "cutting the stream into two reads changed the replies");
        CheckProperty(by_byte == whole && pending_by_byte == pending_whole,
                      "reading byte by byte changed the replies");
    }
    for (const std::string& reply : whole) {
        parseReply(reply);
    }
    return 0;
}
