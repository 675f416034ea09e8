#pragma once

#include "focus/auto_focus_plan.h"
#include "focus/best_focus_fit.h"
#include "focus/through_focus_record.h"

#include <functional>
#include <optional>
#include <vector>

namespace korvane {

// The drive's play as a run measured it: how much further toward the end stop the peak lies
// in target counts when swept toward the end stop than toward infinity, with the uncertainty
// of the two fits.
struct PlayMeasured {
    double play_counts = 0.0;
    double uncertainty_counts = 0.0;
};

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
    std::function<void(int target_counts)> move_to; // a move of the target at the fast speed
    std::function<void(int target_counts, double counts_per_s)> sweep_to; // at a constant speed
    std::function<void()> stop_motion; // stop the carriage at once
};

// Auto focus as a sequence driven by the controller's position replies and the picture's
// measurements, each with the time it was received on one steady clock; no clock and no
// widgets of its own. Every sweep moves the target at a constant speed and takes every picture
// on the way at the position the replies before and after it say the target had then (they
// come 20 times a second; the position is interpolated between them):
//  1. a first sweep around the start; while it shows no peak, segments beyond what was swept on
//     alternate sides (first toward a curve still rising at an edge), faster, as far as the
//     plan's reach, and only then the run ends without a peak;
//  2. a slow fine sweep midway between the H and V peaks of the first sweeps, wide enough for
//     both (around the summed H + V peak when only that shows one; a peak too narrow or rough
//     to fit counts by its highest point);
//  3. the fits of the fine sweep, each axis on its own, and the target to where the plan lands:
//     midway between the H and V best focus (the least blur circle; for a lens without
//     astigmatism the same place as either), or at one of them, or at the summed peak when
//     only that was found;
//  4. when the plan asks for it, the fine sweep's range once more toward the end stop: the
//     carriage then leads the motor by the play, so the summed peak comes out the play further
//     up than the fine sweep's.
// Every sweep (but that one) and the final position are approached moving the target toward the
// infinity end (target counts falling, the actuator's counts rising): each sweep and the final
// approach first go to the plan's overshoot beyond their first target on the far side, whichever
// side the carriage stood on. That is the direction in which homing backs away from the end stop,
// so the spindle's play is taken up the same way over every sweep, at the final position and after
// homing: the position the fit names is the one the carriage reaches. A run without a clear peak
// sends the target back to the start, by the same rule.
class AutoFocus {
  public:
    // A reply within this many counts of the commanded position counts as arrived.
    static constexpr int arrival_tolerance_counts = 2;
    // Replies without movement before a commanded move counts as stuck: 2 s at the 50 ms poll.
    static constexpr int stuck_replies = 40;
    // Replies without a picture before the camera counts as lost: 3 s. A sweep without a
    // picture on it counts as the camera lost as well.
    static constexpr int pictureless_replies = 60;

    explicit AutoFocus(AutoFocusHooks hooks);

    // Starts a run; the first move is commanded at once. Ignored while running.
    void start(const AutoFocusPlan& plan);
    // A status reply: where the target is, target location counts, and when it came, ms.
    void onPosition(int target_counts, double time_ms);
    // A measured picture: each axis's own contrast, where each axis is sharpest (`contrast_h`,
    // `contrast_v`), the plain contrasts, whose sum is the steadiest curve (`plain_h`,
    // `plain_v`), and when the picture came from the camera, ms.
    void onMeasurement(double contrast_h, double contrast_v, double plain_h, double plain_v,
                       double time_ms);
    // The same contrasts for both.
    void onMeasurement(double contrast_h, double contrast_v, double time_ms) {
        onMeasurement(contrast_h, contrast_v, contrast_h, contrast_v, time_ms);
    }
    // The operator's stop: the run ends at once and the carriage stops.
    void stop();
    void actuatorLost();
    void cameraLost();

    bool running() const { return end_ == AutoFocusEnd::Running && started_; }
    AutoFocusEnd end() const { return end_; }
    // Share of the run's planned sweeping done, 0..1; a widened search plans more.
    double progress() const;
    // The points measured in this run, every sweep's.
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
    // The play, when the plan asked for it and both sweeps' summed peaks were found.
    std::optional<PlayMeasured> measuredPlay() const { return play_; }
    // Where the target was sent at the end: the best focus, or the start after a failure.
    int finalTargetCounts() const { return final_target_; }
    // The target counts swept for a peak, first sweep and wide search together.
    int searchedLowCounts() const { return searched_low_; }
    int searchedHighCounts() const { return searched_high_; }

  private:
    enum class Stage { Search, Fine, Return, Finish };
    struct Sweep {
        int high_counts = 0;
        int low_counts = 0;
        double speed_counts_per_s = 0.0;
        bool toward_end_stop = false; // target counts rising; every sweep but the return falls
        int from() const { return toward_end_stop ? low_counts : high_counts; }
        int to() const { return toward_end_stop ? high_counts : low_counts; }
    };
    struct Stamped {
        double time_ms = 0.0;
        double target_counts = 0.0;
    };
    struct Picture {
        double time_ms = 0.0;
        double contrast_h = 0.0;
        double contrast_v = 0.0;
        double plain_h = 0.0;
        double plain_v = 0.0;
    };

    void beginSweep(Stage stage, const Sweep& sweep);
    double pictureRateShare() const;
    void moveFast(int target_counts);
    void command(int target_counts);
    void arrived(double time_ms);
    void placePictures();
    void finishSearch();
    bool widenSearch(std::optional<bool> peak_beyond_the_top);
    void finishFine();
    void finishReturn();
    void goTo(int final_target, AutoFocusEnd end_after);
    void fail(AutoFocusEnd end);
    void land();
    void abort(AutoFocusEnd end);

    AutoFocusHooks hooks_;
    AutoFocusPlan plan_;
    bool started_ = false;
    AutoFocusEnd end_ = AutoFocusEnd::Running;
    AutoFocusEnd end_after_finish_ = AutoFocusEnd::Focused;
    Stage stage_ = Stage::Search;
    Sweep sweep_;
    bool sweeping_ = false; // on the sweep itself, not on the way to its start
    int moving_to_ = 0;
    std::vector<int> fast_moves_; // to a sweep's first point, or the final approach
    std::size_t next_fast_move_ = 0;
    bool moved_toward_end_stop_ = false; // the way the last move commanded went
    int last_position_ = 0;
    bool have_position_ = false;
    int replies_without_motion_ = 0;
    int replies_without_picture_ = 0;
    std::vector<Stamped> replies_; // the sweep's latest replies, oldest first
    std::vector<Picture> waiting_; // pictures newer than the latest reply
    int pictures_in_sweep_ = 0;    // placed on the sweep's range
    double last_picture_ms_ = 0.0;
    double picture_interval_ms_ = 0.0; // the pictures' mean interval lately; 0: not known
    int searched_low_ = 0;
    int searched_high_ = 0;
    int reach_low_ = 0;
    int reach_high_ = 0;
    bool widen_up_next_ = true;
    double planned_counts_ = 0.0;
    double swept_counts_ = 0.0; // of the sweeps done
    ThroughFocusRecord measured_;
    ThroughFocusRecord search_points_;
    ThroughFocusRecord fine_points_;
    ThroughFocusRecord fine_plain_points_;
    ThroughFocusRecord return_plain_points_;
    std::optional<PlayMeasured> play_;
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
