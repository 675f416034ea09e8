#pragma once

namespace korvane {

// Keeps frame processing at or below a rate: a frame may be taken when it is due. A camera
// that is slower than the rate is never held back; one that is faster gets, on average, the
// rate and never two frames closer together than half an interval.
class FramePacer {
  public:
    explicit FramePacer(double frames_per_second);

    void setFrameRate(double frames_per_second);
    bool due(double now_ms) const { return now_ms >= next_due_ms_; }
    // Milliseconds until the next frame is due; 0 when it is due.
    double waitMs(double now_ms) const;
    void taken(double now_ms);
    // The next frame is due at once, as after a restart.
    void reset();

  private:
    double interval_ms_ = 0.0;
    double next_due_ms_ = 0.0;
    bool started_ = false;
};

} // namespace korvane
