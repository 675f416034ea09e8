/*
 * Tracks a started camera from clock readings: started and frameArrived record the last sign of
 * life, while an error or a silence of at least the limit marks the camera lost. While it is lost,
 * tick asks for a retry once each interval. Errors and ticks before started or a first frame do
 * nothing.
 */
#include "video/camera_watch.h"

namespace korvane {

CameraWatch::CameraWatch(double silence_limit_ms, double retry_interval_ms)
    : silence_limit_ms_(silence_limit_ms), retry_interval_ms_(retry_interval_ms) {}

void CameraWatch::started(double now_ms) {
    watching_ = true;
    last_sign_ms_ = now_ms;
}

bool CameraWatch::frameArrived(double now_ms) {
    watching_ = true;
    last_sign_ms_ = now_ms;
    const bool returned = lost_;
    lost_ = false;
    return returned;
}

bool CameraWatch::errorReported(double now_ms) {
    if (!watching_ || lost_) {
        return false;
    }
    lost_ = true;
    last_sign_ms_ = now_ms;
    return true;
}

CameraWatchStep CameraWatch::tick(double now_ms) {
    if (!watching_) {
        return CameraWatchStep::None;
    }
    if (!lost_) {
        if (now_ms - last_sign_ms_ < silence_limit_ms_) {
            return CameraWatchStep::None;
        }
        lost_ = true;
        last_sign_ms_ = now_ms;
        return CameraWatchStep::MarkLost;
    }
    if (now_ms - last_sign_ms_ < retry_interval_ms_) {
        return CameraWatchStep::None;
    }
    // Each retry restarts the count, so retries come one interval apart until a frame clears
    // lost_.
    last_sign_ms_ = now_ms;
    return CameraWatchStep::Retry;
}

} // namespace korvane
