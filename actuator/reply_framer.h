#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace korvane {

// Cuts the controller's status replies out of the bytes a serial line delivers: an adapter
// hands a reply over in pieces, a busy loop several at once. A reply ends with the backquote
// that closes its input field, or with a carriage return or line feed; blank lines are no
// replies. What has not ended yet is kept for the next read, at most `capacity_bytes` of it
// (the oldest bytes go first), so a line that never ends cannot grow the buffer.
class ReplyFramer {
  public:
    static constexpr std::size_t capacity_bytes = 128;

    // Adds received bytes and calls `on_reply` once for every reply they complete, in order.
    void feed(std::string_view bytes, const std::function<void(std::string_view reply)>& on_reply);
    // Forgets a reply begun on a line that is gone.
    void clear();
    // The part of a reply received so far.
    const std::string& pending() const { return pending_; }

  private:
    std::string pending_;
    bool at_field_start_ = true; // the next kept character begins a field
    bool in_input_field_ = false;
};

} // namespace korvane
