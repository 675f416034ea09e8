#pragma once

namespace korvane {

// What the window does about the camera after a look at the clock.
enum class CameraWatchStep {
    None,
    MarkLost, // no frame for too long, or an error: the camera counts as missing
    Retry,    // missing: start it again
};

// Watches a started camera the way the actuator's port is watched: a camera that delivers no
// frame for `silence_limit_ms`, or reports an error, is lost; while lost it is started again
// every `retry_interval_ms` until a frame arrives. Times are milliseconds of one steady clock.
class CameraWatch {
  public:
    static constexpr double DefaultSilenceLimitMs = 2000.0;
    static constexpr double DefaultRetryIntervalMs = 2000.0;

    explicit CameraWatch(double silence_limit_ms = DefaultSilenceLimitMs,
                         double retry_interval_ms = DefaultRetryIntervalMs);

    // Capture was started; the silence is counted from here.
    void started(double now_ms);
    // A frame arrived; true when it brings a lost camera back.
    bool frameArrived(double now_ms);
    // The camera reported an error; true when this makes it lost.
    bool errorReported(double now_ms);
    CameraWatchStep tick(double now_ms);

    bool watching() const { return watching_; }
    bool lost() const { return lost_; }

  private:
    double silence_limit_ms_;
    double retry_interval_ms_;
    bool watching_ = false;
    bool lost_ = false;
    double last_sign_ms_ = 0.0; // the last frame, the start, or the last retry
};

} // namespace korvane
