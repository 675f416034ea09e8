/*
 * Splits a byte stream into replies. A line end, or a backquote that closes an input field, ends a
 * reply, and the framer's state is reset after each one.
 */
#include "actuator/reply_framer.h"

#include "actuator/reply_parser.h"

namespace korvane {

void ReplyFramer::feed(std::string_view bytes,
                       const std::function<void(std::string_view reply)>& on_reply) {
    for (const char c : bytes) {
        if (c == '\r' || c == '\n') {
            const std::string reply = std::move(pending_);
            clear();
            // Blank lines are dropped; a reply ended by a backquote is handed over without this
            // check.
            if (!TrimReply(reply).empty()) {
                on_reply(reply);
            }
            continue;
        }
        // At 128 kept bytes the oldest byte goes before the new one is added.
        if (pending_.size() == capacity_bytes) {
            pending_.erase(0, 1);
        }
        pending_ += c;
        if (c == '`') {
            // A backquote ends the reply only inside an input field, meaning one whose first kept
            // character was ':'. Any other backquote marks where the next field starts.
            if (in_input_field_) {
                const std::string reply = std::move(pending_);
                clear();
                on_reply(reply);
                continue;
            }
            at_field_start_ = true;
        } else if (PassesReplyFilter(c)) {
            // Characters the reply filter drops do not separate a field from its backquote.
            in_input_field_ = in_input_field_ || (at_field_start_ && c == ':');
            at_field_start_ = false;
        }
    }
}

void ReplyFramer::clear() {
    pending_.clear();
    at_field_start_ = true;
    in_input_field_ = false;
}

} // namespace korvane
