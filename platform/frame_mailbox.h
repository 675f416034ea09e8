#pragma once

#include "platform/frame_pacer.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <utility>

namespace korvane {

// Holds the newest camera frame until the window thread takes it. A frame that arrives while
// one is waiting replaces it: only the newest picture matters to a contrast measured against
// the actuator's present position, and a queue would make the picture fall behind. Frames are
// taken no faster than the pacer allows. Offering is safe from any thread.
template <typename Frame> class FrameMailbox {
  public:
    struct Offered {
        bool wake = false;             // the taker must be woken
        std::optional<Frame> replaced; // the frame pushed out, for its owner to take back
    };

    explicit FrameMailbox(double frames_per_second) : pacer_(frames_per_second) {}

    Offered offer(Frame frame) {
        const std::lock_guard lock(mutex_);
        Offered result;
        if (waiting_) {
            result.replaced = std::move(waiting_);
            ++dropped_;
        }
        waiting_ = std::move(frame);
        result.wake = !wake_pending_;
        wake_pending_ = true;
        return result;
    }

    // The waiting frame if there is one and it is due. Otherwise `wait_ms` tells how long until
    // a waiting frame is due (0 when none is waiting).
    std::optional<Frame> take(double now_ms, double& wait_ms) {
        const std::lock_guard lock(mutex_);
        wake_pending_ = false;
        wait_ms = 0.0;
        if (!waiting_) {
            return std::nullopt;
        }
        if (!pacer_.due(now_ms)) {
            wait_ms = pacer_.waitMs(now_ms);
            return std::nullopt;
        }
        pacer_.taken(now_ms);
        std::optional<Frame> frame = std::move(waiting_);
        waiting_.reset();
        return frame;
    }

    // Empties the mailbox, as when the camera stops; the frame goes back to its owner.
    std::optional<Frame> clear() {
        const std::lock_guard lock(mutex_);
        std::optional<Frame> frame = std::move(waiting_);
        waiting_.reset();
        pacer_.reset();
        return frame;
    }

    bool hasWaiting() const {
        const std::lock_guard lock(mutex_);
        return waiting_.has_value();
    }

    void setFrameRate(double frames_per_second) {
        const std::lock_guard lock(mutex_);
        pacer_.setFrameRate(frames_per_second);
    }

    std::uint64_t dropped() const {
        const std::lock_guard lock(mutex_);
        return dropped_;
    }

  private:
    mutable std::mutex mutex_;
    std::optional<Frame> waiting_;
    bool wake_pending_ = false;
    FramePacer pacer_;
    std::uint64_t dropped_ = 0;
};

} // namespace korvane
