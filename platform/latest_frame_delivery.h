#pragma once

#include "platform/frame_mailbox.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <cmath>
#include <functional>
#include <utility>

namespace korvane {

// Hands a camera's frames to the thread that made it (the window's), newest only and at most
// at the frame rate. Frames may be offered from the camera's own thread; a frame pushed out
// of the mailbox, and every processed frame, goes back to the camera through `release`. Each
// frame is processed with the time it was offered, which the wait for the window thread does
// not change.
template <typename Frame> class LatestFrameDelivery {
  public:
    using Clock = std::chrono::steady_clock;
    using Process = std::function<void(Frame&, Clock::time_point received)>;
    using Release = std::function<void(Frame&)>;

    LatestFrameDelivery(double frames_per_second, Process process, Release release = {})
        : mailbox_(frames_per_second), process_(std::move(process)), release_(std::move(release)) {
        clock_.start();
        pace_timer_.setSingleShot(true);
        pace_timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&pace_timer_, &QTimer::timeout, &receiver_, [this] { deliver(); });
    }

    ~LatestFrameDelivery() { clear(); }

    LatestFrameDelivery(const LatestFrameDelivery&) = delete;
    LatestFrameDelivery& operator=(const LatestFrameDelivery&) = delete;

    void offer(Frame frame) {
        auto offered = mailbox_.offer(Received{std::move(frame), Clock::now()});
        if (offered.replaced && release_) {
            release_(offered.replaced->frame);
        }
        if (offered.wake) {
            wake();
        }
    }

    // Drops the waiting frame, as when the camera stops; the next frame is due at once.
    void clear() {
        pace_timer_.stop();
        if (auto waiting = mailbox_.clear(); waiting && release_) {
            release_(waiting->frame);
        }
    }

    void setFrameRate(double frames_per_second) { mailbox_.setFrameRate(frames_per_second); }
    // Frames replaced by a newer one before they were processed.
    std::uint64_t dropped() const { return mailbox_.dropped(); }

  private:
    struct Received {
        Frame frame;
        Clock::time_point received;
    };

    void wake() {
        QMetaObject::invokeMethod(
            &receiver_, [this] { deliver(); }, Qt::QueuedConnection);
    }

    void deliver() {
        // A handler that runs a nested event loop (a message box) is not re-entered; the frame
        // waits until it returns.
        if (delivering_) {
            return;
        }
        double wait_ms = 0.0;
        std::optional<Received> taken = mailbox_.take(clock_.nsecsElapsed() / 1e6, wait_ms);
        if (!taken) {
            if (wait_ms > 0.0 && !pace_timer_.isActive()) {
                pace_timer_.start(static_cast<int>(std::ceil(wait_ms)));
            }
            return;
        }
        delivering_ = true;
        process_(taken->frame, taken->received);
        delivering_ = false;
        if (release_) {
            release_(taken->frame);
        }
        if (mailbox_.hasWaiting()) {
            wake();
        }
    }

    QObject receiver_; // queued wake-ups run on its thread and die with it
    QTimer pace_timer_;
    QElapsedTimer clock_;
    FrameMailbox<Received> mailbox_;
    Process process_;
    Release release_;
    bool delivering_ = false;
};

} // namespace korvane
