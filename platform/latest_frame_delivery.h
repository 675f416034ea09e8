#pragma once

#include "platform/frame_mailbox.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <cmath>
#include <functional>
#include <utility>

namespace korvane {

// Hands a camera's frames to the thread that made it (the window's), newest only and at most
// at the frame rate. Frames may be offered from the camera's own thread; a frame pushed out
// of the mailbox, and every processed frame, goes back to the camera through `release`.
template <typename Frame> class LatestFrameDelivery {
  public:
    using Process = std::function<void(Frame&)>;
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
        auto offered = mailbox_.offer(std::move(frame));
        if (offered.replaced && release_) {
            release_(*offered.replaced);
        }
        if (offered.wake) {
            wake();
        }
    }

    // Drops the waiting frame, as when the camera stops; the next frame is due at once.
    void clear() {
        pace_timer_.stop();
        if (auto frame = mailbox_.clear(); frame && release_) {
            release_(*frame);
        }
    }

    void setFrameRate(double frames_per_second) { mailbox_.setFrameRate(frames_per_second); }
    // Frames replaced by a newer one before they were processed.
    std::uint64_t dropped() const { return mailbox_.dropped(); }

  private:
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
        std::optional<Frame> frame = mailbox_.take(clock_.nsecsElapsed() / 1e6, wait_ms);
        if (!frame) {
            if (wait_ms > 0.0 && !pace_timer_.isActive()) {
                pace_timer_.start(static_cast<int>(std::ceil(wait_ms)));
            }
            return;
        }
        delivering_ = true;
        process_(*frame);
        delivering_ = false;
        if (release_) {
            release_(*frame);
        }
        if (mailbox_.hasWaiting()) {
            wake();
        }
    }

    QObject receiver_; // queued wake-ups run on its thread and die with it
    QTimer pace_timer_;
    QElapsedTimer clock_;
    FrameMailbox<Frame> mailbox_;
    Process process_;
    Release release_;
    bool delivering_ = false;
};

} // namespace korvane
