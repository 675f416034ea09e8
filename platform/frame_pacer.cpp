#include "platform/frame_pacer.h"

#include <algorithm>

namespace korvane {

FramePacer::FramePacer(double frames_per_second) {
    setFrameRate(frames_per_second);
}

void FramePacer::setFrameRate(double frames_per_second) {
    interval_ms_ = frames_per_second > 0.0 ? 1000.0 / frames_per_second : 0.0;
}

double FramePacer::waitMs(double now_ms) const {
    return started_ ? std::max(next_due_ms_ - now_ms, 0.0) : 0.0;
}

void FramePacer::taken(double now_ms) {
    // Counting from the last due time keeps the average at the rate when the camera's frames
    // fall between due times; a pause never builds up credit for a burst.
    next_due_ms_ = started_ ? std::max(next_due_ms_ + interval_ms_, now_ms + interval_ms_ / 2)
                            : now_ms + interval_ms_;
    started_ = true;
}

void FramePacer::reset() {
    started_ = false;
    next_due_ms_ = 0.0;
}

} // namespace korvane
