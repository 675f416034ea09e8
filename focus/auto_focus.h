#pragma once

#include "focus/auto_focus_plan.h"
#include "focus/best_focus_fit.h"
#include "focus/through_focus_record.h"

#include <functional>
#include <vector>

namespace korvane {

// How an auto-focus run ended.
enum class AutoFocusEnd {
    Running,
    Focused,       // the target stands at the fitted best focus
    Stopped,       // the operator stopped it; the carriage stops where it is
    NoClearPeak,   // the curve shows no peak to fit; the target went back to the start
    ActuatorLost,  // the controller's line is gone or it stopped answering
    CarriageStuck, // the carriage does not reach its position
    CameraLost,    // no pictures arrive
};

// Which fit a focused run landed on.
enum class FocusLandingUsed { None, LeastConfusion, Horizontal, Vertical, Summed };

// What the sequence needs from around it.
struct AutoFocusHooks {
    std::function<void(int target_counts)> move_to; // command a move of the target
    std::function<void()> stop_motion;              // stop the carriage at once
};

// Auto focus as a sequence driven by the controller's position replies and the picture's
// measurements, with no clock and no widgets of its own:
//  1. a coarse sweep around the start, measured point by point;
//  2. a fine sweep midway between the H and V peaks of the coarse points, wide enough for both
//     (around the summed H + V peak when only that shows one; a peak too narrow or rough to
//     fit counts by its highest point);
//  3. the fits of the fine sweep, each axis on its own, and the target to where the plan lands:
//     midway between the H and V best focus (the least blur circle; for a lens without
//     astigmatism the same place as either), or at one of them, or at the summed peak when
//     only that was found.
// Every measured point and the final position are approached moving the target toward the
// infinity end (target counts falling, the actuator's counts rising): each sweep and the final
// approach first go to the plan's overshoot beyond their first target on the far side, whichever
// side the carriage stood on, and the sweep's points follow one another in that direction. That
// is the direction in which homing backs away
// from the end stop, so the spindle's play is taken up the same way at every point of the curve,
// at the final position and after homing: the position the fit names is the one the carriage
// reaches. A curve without a clear peak sends the target back to the start, by the same rule.
class AutoFocus {
  public:
    // A reply within this many counts of the commanded position counts as arrived.
    static constexpr int arrival_tolerance_counts = 2;
    // Replies without movement before a commanded move counts as stuck: 2 s at the 50 ms poll.
    static constexpr int stuck_replies = 40;
    // Replies while waiting for a picture before the camera counts as lost: 3 s.
    static constexpr int pictureless_replies = 60;
    // Measurements after arriving at a point: the first may have been exposed on the way.
    static constexpr int settle_measurements = 1;
    static constexpr int measurements_per_point = 2;

    explicit AutoFocus(AutoFocusHooks hooks);

    // Starts a run; the first move is commanded at once. Ignored while running.
    void start(const AutoFocusPlan& plan);
    // A status reply: where the target really is, target location counts.
    void onPosition(int target_counts);
    // A measured picture's contrasts.
    void onMeasurement(double contrast_h, double contrast_v);
    // The operator's stop: the run ends at once and the carriage stops.
    void stop();
    void actuatorLost();
    void cameraLost();

    bool running() const { return end_ == AutoFocusEnd::Running && started_; }
    AutoFocusEnd end() const { return end_; }
    // Share of the run's points done, 0..1.
    double progress() const;
    // The points measured in this run, coarse and fine.
    const ThroughFocusRecord& measured() const { return measured_; }
    // Where the run focused: the landing the plan asked for, its uncertainty from the fits it
    // comes from (midway: half the root sum of squares of the H and V uncertainties).
    const FocusFit& bestFit() const { return best_; }
    // Which landing `bestFit` is: the plan's, or the summed peak when an axis was not found.
    FocusLandingUsed landingUsed() const { return landing_used_; }
    // The fits of the fine sweep: H + V summed, H and V alone.
    const FocusFit& summedFit() const { return fit_both_; }
    const FocusFit& horizontalFit() const { return fit_h_; }
    const FocusFit& verticalFit() const { return fit_v_; }
    // Why a run ended without a clear peak: the verdict of the fit it needed.
    FitVerdict failedFit() const { return failed_fit_; }
    // Where the target was sent at the end: the best focus, or the start after a failure.
    int finalTargetCounts() const { return final_target_; }

  private:
    struct Waypoint {
        int target_counts;
        bool measured;
    };
    enum class Leg { Coarse, Fine, Finish };

    void beginLeg(Leg leg, int high_counts, int low_counts, int step_counts);
    void goTo(int final_target, AutoFocusEnd end_after);
    void commandCurrent();
    void advance();
    void finishCoarse();
    void finishFine();
    void fail(AutoFocusEnd end);
    void land();
    void abort(AutoFocusEnd end);

    AutoFocusHooks hooks_;
    AutoFocusPlan plan_;
    bool started_ = false;
    AutoFocusEnd end_ = AutoFocusEnd::Running;
    AutoFocusEnd end_after_finish_ = AutoFocusEnd::Focused;
    Leg leg_ = Leg::Coarse;
    std::vector<Waypoint> waypoints_;
    std::size_t next_ = 0;
    bool arrived_ = false;
    int last_position_ = 0;
    bool have_position_ = false;
    int replies_without_motion_ = 0;
    int replies_without_picture_ = 0;
    int measurements_at_point_ = 0;
    double sum_h_ = 0.0;
    double sum_v_ = 0.0;
    int points_done_ = 0;
    int points_planned_ = 0;
    ThroughFocusRecord measured_;
    ThroughFocusRecord leg_points_;
    FocusFit fit_both_;
    FocusFit fit_h_;
    FocusFit fit_v_;
    FocusFit best_;
    FocusLandingUsed landing_used_ = FocusLandingUsed::None;
    FitVerdict failed_fit_ = FitVerdict::Found;
    int final_target_ = 0;
};

const char* AutoFocusEndText(AutoFocusEnd end);

} // namespace korvane
