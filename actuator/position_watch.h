#pragma once

#include <optional>

namespace korvane {

// Reported positions that agree within this many counts: the motor stands still.
inline constexpr int StillCounts = 2;
// Replies in a row that confirm a position: one garbled reply must not count as a move.
inline constexpr int ConfirmingReplies = 3;
// A move whose motor stands still this many replies (half a second at the 50 ms poll) away from
// its target has ended short.
inline constexpr int ShortEndReplies = 10;
// How far a reported position may lie from where a move should have left the motor: the drive's
// play, should a controller report the carriage rather than the motor, and a margin. A
// controller that restarts reports a position far outside it.
inline constexpr int PlayAllowanceCounts = 1000;

// Watches the controller's reported positions against the commands sent, to tell when its zero
// can no longer be trusted (it lost power while its port stayed open) and where a stopped move
// came to rest. Positions are the controller's counts, as reported.
class PositionWatch {
  public:
    enum class Verdict {
        Nothing,
        Stopped,       // a stop has come to rest away from the move's target: `restPosition()`
        ReferenceLost, // the zero is no longer trusted
    };

    // A move to `to_counts` was sent; it starts from the last position reported, or, when none
    // has been since the zero was set, from the first one reported after it.
    void moveSent(int to_counts);
    void stopSent();
    // A run or a zeroing: positions say nothing until the next move.
    void forget();
    Verdict reply(int position_counts);

    // False from the first reply that puts the motor where it cannot be, until a move is sent
    // on a position confirmed again: no move may be sent on it meanwhile.
    bool trusted() const { return !suspect_; }
    std::optional<int> restPosition() const { return rest_; }

  private:
    enum class Motion { Unknown, Moving, Stopping, AtRest };

    bool outsideMove(int position_counts) const;

    Motion motion_ = Motion::Unknown;
    std::optional<int> from_;
    int to_ = 0;
    std::optional<int> rest_;
    std::optional<int> last_;
    int still_replies_ = 0;
    bool suspect_ = false;
};

} // namespace korvane
