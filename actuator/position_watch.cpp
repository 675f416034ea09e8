/*
 * Judges each reported position against the last command sent, using four states: Unknown, Moving,
 * Stopping and AtRest. A position counts as confirmed only after ConfirmingReplies near-equal
 * replies in a row. A confirmed position outside what the command allows gives up the zero. In
 * Unknown, replies are recorded but never judged.
 */
#include "actuator/position_watch.h"

#include <algorithm>
#include <cstdlib>

namespace korvane {

void PositionWatch::moveSent(int to_counts) {
    motion_ = Motion::Moving;
    // from_ may still be empty here; reply then fills it with the first position reported.
    from_ = last_;
    to_ = to_counts;
    rest_.reset();
    still_replies_ = 0;
}

void PositionWatch::stopSent() {
    if (motion_ == Motion::Moving) {
        motion_ = Motion::Stopping;
        still_replies_ = 0;
    }
}

void PositionWatch::forget() {
    motion_ = Motion::Unknown;
    rest_.reset();
    last_.reset();
    still_replies_ = 0;
    suspect_ = false;
}

bool PositionWatch::outsideMove(int position_counts) const {
    // A move from 2000 to 5000 accepts positions from 1000 to 6000.
    return position_counts < std::min(*from_, to_) - PlayAllowanceCounts ||
           position_counts > std::max(*from_, to_) + PlayAllowanceCounts;
}

PositionWatch::Verdict PositionWatch::reply(int position_counts) {
    // Replies within 2 counts of the last one extend the run; any other reply starts a new run at
    // 1.
    if (last_ && std::abs(position_counts - *last_) <= StillCounts) {
        ++still_replies_;
    } else {
        still_replies_ = 1;
    }
    last_ = position_counts;
    if (!from_) {
        from_ = position_counts;
    }
    const bool confirmed = still_replies_ >= ConfirmingReplies;

    bool impossible = false;
    switch (motion_) {
    case Motion::Unknown:
        return Verdict::Nothing;
    case Motion::Moving:
        if (std::abs(position_counts - to_) <= PlayAllowanceCounts) {
            if (confirmed) {
                motion_ = Motion::AtRest;
                rest_ = position_counts;
            }
            break;
        }
        impossible = outsideMove(position_counts);
        // Ten replies still, away from the target, end the move short even though the position
        // lies inside the move's band.
        if (still_replies_ >= ShortEndReplies) {
            // Nothing but a stop of ours may end a move short: the controller restarted.
            forget();
            return Verdict::ReferenceLost;
        }
        break;
    case Motion::Stopping:
        impossible = outsideMove(position_counts);
        if (confirmed && !impossible) {
            motion_ = Motion::AtRest;
            rest_ = position_counts;
            // A stop that comes to rest at the target gives no verdict; only one short of the
            // target gets the Stopped verdict.
            if (std::abs(position_counts - to_) > PlayAllowanceCounts) {
                return Verdict::Stopped;
            }
        }
        break;
    case Motion::AtRest:
        impossible = std::abs(position_counts - *rest_) > PlayAllowanceCounts;
        break;
    }
    // Trust follows each reply: one impossible position withdraws it, and the next possible one,
    // or forget, restores it.
    suspect_ = impossible;
    if (impossible && confirmed) {
        forget();
        return Verdict::ReferenceLost;
    }
    return Verdict::Nothing;
}

} // namespace korvane
