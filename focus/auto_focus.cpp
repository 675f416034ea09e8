#include "focus/auto_focus.h"

#include "common/focus_scale_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

namespace korvane {

namespace {

constexpr double AxisTopLevels[] = {0.5, 0.6, 0.7, 0.8};
constexpr double AxisMinQuality = 0.6;
// H and V peaks closer than this many standard deviations of their distance agree.
constexpr double agreeing_axes_sigmas = 2.0;

// Replies kept to place the pictures between: a picture is received a little before or after
// the reply it is handled with.
constexpr std::size_t kept_replies = 4;
// The weight of the newest interval in the pictures' mean interval.
constexpr double interval_weight = 0.25;

// The larger distance from a position to the measured points next to it on either side: how far
// the peak a highest point stands for may lie from it.
double gapAround(const std::vector<CurvePoint>& curve, double position_counts) {
    double below = 0.0;
    double above = 0.0;
    for (const CurvePoint& point : curve) {
        const double d = point.position_counts - position_counts;
        if (d > 0 && (above == 0.0 || d < above)) {
            above = d;
        } else if (d < 0 && (below == 0.0 || -d < below)) {
            below = -d;
        }
    }
    return std::max(above, below);
}

// What the first sweeps' curve of one contrast says: where it peaks (the fitted peak, or the
// highest point of a peak too narrow or rough to fit, or of one whose flank still stands high at
// the sweep's edge: the fine sweep takes in its top all the same), or, for a curve highest at an
// edge of what was swept, which edge the peak lies beyond; neither for a curve without a peak.
struct CoarsePeak {
    std::optional<double> at_counts;
    std::optional<bool> beyond_the_top; // the peak lies past the highest position swept
    FitVerdict verdict = FitVerdict::Found;
};

CoarsePeak coarsePeak(const std::vector<CurvePoint>& curve) {
    const FocusFit fit = FitBestFocus(curve);
    CoarsePeak peak;
    peak.verdict = fit.verdict;
    if (fit.found()) {
        peak.at_counts = fit.peak_position_counts;
        return peak;
    }
    if (fit.verdict == FitVerdict::NoClearPeak) {
        return peak;
    }
    const auto by_position = [](const CurvePoint& a, const CurvePoint& b) {
        return a.position_counts < b.position_counts;
    };
    const CurvePoint& highest =
        *std::max_element(curve.begin(), curve.end(), [](const CurvePoint& a, const CurvePoint& b) {
            return a.contrast < b.contrast;
        });
    const auto [first, last] = std::minmax_element(curve.begin(), curve.end(), by_position);
    if (fit.verdict == FitVerdict::PeakAtEdge &&
        (highest.position_counts == first->position_counts ||
         highest.position_counts == last->position_counts)) {
        peak.beyond_the_top = last->contrast >= first->contrast;
        return peak;
    }
    peak.at_counts = highest.position_counts;
    return peak;
}

// One axis of an astigmatic lens: the other axis's sharpness lifts this one's contrast on its
// side, so the curve is lopsided below the top and a fit of the whole top is drawn that way.
// The top's level is raised until the shape fits, and a fit explaining less of the top's
// variance is taken than for the summed curve; the peaks fitted at every level differ by what
// the shape does to the fit, and half their spread is added to the stated uncertainty, which
// then covers the bias as well as the noise. A symmetric top gives the same peak at every level.
FocusFit fitAxis(const std::vector<CurvePoint>& curve) {
    std::optional<FocusFit> chosen;
    FocusFit lowest;
    double low_peak = std::numeric_limits<double>::infinity();
    double high_peak = -low_peak;
    for (const double level : AxisTopLevels) {
        FitLimits limits;
        limits.top_level = level;
        limits.min_quality = AxisMinQuality;
        const FocusFit fit = FitBestFocus(curve, DefaultFocusCurveModel, limits);
        if (level == AxisTopLevels[0]) {
            lowest = fit;
        }
        if (fit.peak_contrast > 0.0) { // a shape was fitted, found or not
            low_peak = std::min(low_peak, fit.peak_position_counts);
            high_peak = std::max(high_peak, fit.peak_position_counts);
        }
        if (!chosen && fit.found()) {
            chosen = fit;
        }
    }
    if (!chosen) {
        return lowest;
    }
    chosen->uncertainty_counts = std::hypot(chosen->uncertainty_counts, (high_peak - low_peak) / 2);
    return *chosen;
}

// Midway between the H and V best focus.
FocusFit midway(const FocusFit& h, const FocusFit& v) {
    FocusFit fit;
    fit.verdict = FitVerdict::Found;
    fit.peak_position_counts = (h.peak_position_counts + v.peak_position_counts) / 2;
    fit.uncertainty_counts = std::hypot(h.uncertainty_counts, v.uncertainty_counts) / 2;
    fit.peak_contrast = std::min(h.peak_contrast, v.peak_contrast);
    fit.quality = std::min(h.quality, v.quality);
    fit.points_used = std::min(h.points_used, v.points_used);
    return fit;
}

} // namespace

AutoFocus::AutoFocus(AutoFocusHooks hooks) : hooks_(std::move(hooks)) {}

void AutoFocus::start(const AutoFocusPlan& plan) {
    if (running()) {
        return;
    }
    plan_ = plan;
    started_ = true;
    end_ = AutoFocusEnd::Running;
    measured_.clear();
    search_points_.clear();
    fine_points_.clear();
    fine_plain_points_.clear();
    return_plain_points_.clear();
    play_.reset();
    fit_both_ = fit_h_ = fit_v_ = best_ = FocusFit{};
    landing_used_ = FocusLandingUsed::None;
    failed_fit_ = FitVerdict::Found;
    final_target_ = plan_.start_target_counts;
    have_position_ = false;
    replies_without_picture_ = 0;
    picture_interval_ms_ = 0.0;
    last_picture_ms_ = 0.0;
    widen_up_next_ = true;
    const int top = HighestStepTarget - plan_.approach_overshoot_counts;
    reach_high_ = std::min(plan_.start_target_counts + plan_.reach_counts, top);
    reach_low_ = std::max(plan_.start_target_counts - plan_.reach_counts, LowestStepTarget);
    searched_high_ = std::min(plan_.start_target_counts + plan_.first_half_range_counts, top);
    searched_low_ =
        std::max(plan_.start_target_counts - plan_.first_half_range_counts, LowestStepTarget);
    swept_counts_ = 0.0;
    planned_counts_ = searched_high_ - searched_low_ + 2.0 * plan_.fine_half_range_counts;
    beginSweep(Stage::Search,
               Sweep{searched_high_, searched_low_, plan_.coarse_speed_counts_per_s});
}

void AutoFocus::beginSweep(Stage stage, const Sweep& sweep) {
    stage_ = stage;
    sweep_ = sweep;
    sweeping_ = false;
    // Fast to its first point, from beyond it unless the last move already came that way, so
    // that the play is taken up before the sweep starts there at its own speed.
    const int from = sweep.from();
    const bool coming_that_way =
        have_position_ && moved_toward_end_stop_ == sweep.toward_end_stop &&
        (sweep.toward_end_stop ? last_position_ <= from : last_position_ >= from);
    fast_moves_.clear();
    if (!coming_that_way) {
        fast_moves_.push_back(
            sweep.toward_end_stop
                ? std::max(from - plan_.approach_overshoot_counts, LowestStepTarget)
                : std::min(from + plan_.approach_overshoot_counts, HighestStepTarget));
    }
    fast_moves_.push_back(from);
    next_fast_move_ = 0;
    moveFast(fast_moves_.front());
}

// The share of the planned speed the pictures allow: less than 1 when they come slower than
// the plan's rate.
double AutoFocus::pictureRateShare() const {
    if (picture_interval_ms_ <= 0.0 || plan_.frames_per_second <= 0.0) {
        return 1.0;
    }
    return std::min(1.0, 1000.0 / plan_.frames_per_second / picture_interval_ms_);
}

void AutoFocus::moveFast(int target_counts) {
    command(target_counts);
    replies_without_motion_ = 0;
    if (hooks_.move_to) {
        hooks_.move_to(target_counts);
    }
}

// A move commanded now: where to, and which way from where the target was last reported.
void AutoFocus::command(int target_counts) {
    if (have_position_ && target_counts != last_position_) {
        moved_toward_end_stop_ = target_counts > last_position_;
    }
    moving_to_ = target_counts;
}

void AutoFocus::goTo(int final_target, AutoFocusEnd end_after) {
    stage_ = Stage::Finish;
    sweeping_ = false;
    final_target_ = final_target;
    end_after_finish_ = end_after;
    fast_moves_ = {std::min(final_target + plan_.approach_overshoot_counts, HighestStepTarget),
                   final_target};
    next_fast_move_ = 0;
    moveFast(fast_moves_.front());
}

void AutoFocus::onPosition(int target_counts, double time_ms) {
    if (!running()) {
        return;
    }
    const bool moved = !have_position_ || target_counts != last_position_;
    last_position_ = target_counts;
    have_position_ = true;
    if (stage_ != Stage::Finish && ++replies_without_picture_ > pictureless_replies) {
        abort(AutoFocusEnd::CameraLost);
        return;
    }
    if (sweeping_) {
        replies_.push_back({time_ms, static_cast<double>(target_counts)});
        if (replies_.size() > kept_replies) {
            replies_.erase(replies_.begin());
        }
        placePictures();
    }
    if (std::abs(target_counts - moving_to_) <= arrival_tolerance_counts) {
        arrived(time_ms);
        return;
    }
    replies_without_motion_ = moved ? 0 : replies_without_motion_ + 1;
    if (replies_without_motion_ > stuck_replies) {
        abort(AutoFocusEnd::CarriageStuck);
    }
}

void AutoFocus::arrived(double time_ms) {
    if (!sweeping_ && next_fast_move_ + 1 < fast_moves_.size()) {
        moveFast(fast_moves_[++next_fast_move_]);
        return;
    }
    if (stage_ == Stage::Finish) {
        end_ = end_after_finish_;
        return;
    }
    if (!sweeping_) {
        // At the sweep's first point. The sweep's speed waits for the pictures' rate, known
        // from the second picture of the run on; pictures count from here.
        if (picture_interval_ms_ <= 0.0) {
            return;
        }
        sweeping_ = true;
        pictures_in_sweep_ = 0;
        replies_ = {{time_ms, static_cast<double>(last_position_)}};
        waiting_.clear();
        command(sweep_.to());
        replies_without_motion_ = 0;
        if (hooks_.sweep_to) {
            hooks_.sweep_to(sweep_.to(), sweep_.speed_counts_per_s * pictureRateShare());
        }
        return;
    }
    sweeping_ = false;
    waiting_.clear();
    swept_counts_ += sweep_.high_counts - sweep_.low_counts;
    // A whole sweep without a picture on it says nothing of its range: the camera failed it.
    if (pictures_in_sweep_ == 0) {
        abort(AutoFocusEnd::CameraLost);
        return;
    }
    switch (stage_) {
    case Stage::Search:
        finishSearch();
        break;
    case Stage::Fine:
        finishFine();
        break;
    case Stage::Return:
        finishReturn();
        break;
    case Stage::Finish:
        break;
    }
}

void AutoFocus::onMeasurement(double contrast_h, double contrast_v, double plain_h, double plain_v,
                              double time_ms) {
    if (!running()) {
        return;
    }
    replies_without_picture_ = 0;
    if (last_picture_ms_ > 0.0 && time_ms > last_picture_ms_) {
        const double interval = time_ms - last_picture_ms_;
        picture_interval_ms_ =
            picture_interval_ms_ == 0.0
                ? interval
                : picture_interval_ms_ + interval_weight * (interval - picture_interval_ms_);
    }
    last_picture_ms_ = time_ms;
    if (!sweeping_) {
        return;
    }
    waiting_.push_back({time_ms, contrast_h, contrast_v, plain_h, plain_v});
    placePictures();
}

// Each waiting picture at the position interpolated between the replies received just before
// and just after it; one older than the sweep's first reply was taken before the sweep began.
void AutoFocus::placePictures() {
    std::size_t placed = 0;
    for (const Picture& picture : waiting_) {
        if (picture.time_ms > replies_.back().time_ms) {
            break;
        }
        ++placed;
        const auto after = std::lower_bound(
            replies_.begin(), replies_.end(), picture.time_ms,
            [](const Stamped& reply, double time_ms) { return reply.time_ms < time_ms; });
        double position = after->target_counts;
        if (after != replies_.begin() && after->time_ms > picture.time_ms) {
            const Stamped& before = *(after - 1);
            const double share =
                (picture.time_ms - before.time_ms) / (after->time_ms - before.time_ms);
            position = before.target_counts + share * (after->target_counts - before.target_counts);
        } else if (after->time_ms > picture.time_ms) {
            continue;
        }
        if (position > sweep_.high_counts + arrival_tolerance_counts ||
            position < sweep_.low_counts - arrival_tolerance_counts) {
            continue;
        }
        const int at = static_cast<int>(std::lround(position));
        ++pictures_in_sweep_;
        if (stage_ == Stage::Return) {
            // Swept the other way, the points lie the play away: kept apart from the record.
            return_plain_points_.add(at, picture.plain_h, picture.plain_v);
            continue;
        }
        measured_.add(at, picture.contrast_h, picture.contrast_v);
        if (stage_ == Stage::Search) {
            search_points_.add(at, picture.contrast_h, picture.contrast_v);
        } else {
            fine_points_.add(at, picture.contrast_h, picture.contrast_v);
            fine_plain_points_.add(at, picture.plain_h, picture.plain_v);
        }
    }
    waiting_.erase(waiting_.begin(), waiting_.begin() + static_cast<std::ptrdiff_t>(placed));
}

void AutoFocus::finishSearch() {
    const std::vector<CurvePoint> summed = search_points_.curve(ContrastAxis::Both);
    const CoarsePeak h = coarsePeak(search_points_.curve(ContrastAxis::Horizontal));
    const CoarsePeak v = coarsePeak(search_points_.curve(ContrastAxis::Vertical));
    const CoarsePeak both = coarsePeak(summed);
    double centre = 0.0;
    double half_range = plan_.fine_half_range_counts;
    // An astigmatic lens's axis whose peak lies just past an edge: the search steps that way
    // first, so that the fine sweep takes in both peaks.
    const std::optional<bool> axis_beyond = h.at_counts ? v.beyond_the_top : h.beyond_the_top;
    if (h.at_counts && v.at_counts) {
        // An astigmatic lens's summed curve has a flat or double top; the fine sweep takes in
        // both peaks.
        centre = (*h.at_counts + *v.at_counts) / 2;
        half_range += std::abs(*h.at_counts - *v.at_counts) / 2;
    } else if ((h.at_counts || v.at_counts) && axis_beyond && widenSearch(axis_beyond)) {
        return;
    } else if (both.at_counts) {
        centre = *both.at_counts;
    } else {
        if (!widenSearch(both.beyond_the_top)) {
            failed_fit_ = both.verdict;
            fail(AutoFocusEnd::NoClearPeak);
        }
        return;
    }
    // A peak known by its highest point may lie anywhere up to the points beside it.
    half_range += gapAround(summed, centre) / 2;
    const int middle = static_cast<int>(std::lround(centre));
    const int half = static_cast<int>(std::lround(half_range));
    const int high = std::min(middle + half, HighestStepTarget - plan_.approach_overshoot_counts);
    const int low = std::max(middle - half, LowestStepTarget);
    planned_counts_ = swept_counts_ + (high - low);
    planned_counts_ += plan_.measure_play ? high - low + plan_.approach_overshoot_counts : 0;
    beginSweep(Stage::Fine, Sweep{high, low, plan_.fine_speed_counts_per_s});
}

// The next segment of the wide search: past the edge a peak lies beyond, when a curve is highest
// there, half a first sweep's half range at its speed (the peak's top is likely within it);
// else the wide search's segments on alternate sides. None once the reach is swept.
bool AutoFocus::widenSearch(std::optional<bool> peak_beyond_the_top) {
    const bool can_go_up = searched_high_ < reach_high_;
    const bool can_go_down = searched_low_ > reach_low_;
    if (plan_.wide_segment_counts <= 0 || (!can_go_up && !can_go_down)) {
        return false;
    }
    const bool at_edge = peak_beyond_the_top.has_value();
    bool up = at_edge ? *peak_beyond_the_top : widen_up_next_;
    up = up ? can_go_up : !can_go_down;
    widen_up_next_ = !up;
    const int width = at_edge ? plan_.first_half_range_counts / 2 : plan_.wide_segment_counts;
    Sweep segment;
    segment.speed_counts_per_s =
        at_edge ? plan_.coarse_speed_counts_per_s : plan_.wide_speed_counts_per_s;
    if (up) {
        segment.low_counts = searched_high_;
        segment.high_counts = std::min(searched_high_ + width, reach_high_);
        searched_high_ = segment.high_counts;
    } else {
        segment.high_counts = searched_low_;
        segment.low_counts = std::max(searched_low_ - width, reach_low_);
        searched_low_ = segment.low_counts;
    }
    planned_counts_ += segment.high_counts - segment.low_counts;
    beginSweep(Stage::Search, segment);
    return true;
}

void AutoFocus::finishFine() {
    fit_both_ = FitBestFocus(fine_plain_points_.curve(ContrastAxis::Both));
    fit_h_ = fitAxis(fine_points_.curve(ContrastAxis::Horizontal));
    fit_v_ = fitAxis(fine_points_.curve(ContrastAxis::Vertical));
    land();
    if (landing_used_ == FocusLandingUsed::None) {
        failed_fit_ = fit_both_.verdict;
        fail(AutoFocusEnd::NoClearPeak);
        return;
    }
    if (plan_.measure_play) {
        // The peak comes out the play further up: room for any play beyond the range.
        Sweep back = sweep_;
        back.toward_end_stop = true;
        back.high_counts = std::min(back.high_counts + plan_.approach_overshoot_counts,
                                    HighestStepTarget - plan_.approach_overshoot_counts);
        beginSweep(Stage::Return, back);
        return;
    }
    goTo(static_cast<int>(std::lround(best_.peak_position_counts)), AutoFocusEnd::Focused);
}

void AutoFocus::finishReturn() {
    const FocusFit back = FitBestFocus(return_plain_points_.curve(ContrastAxis::Both));
    if (back.found() && fit_both_.found()) {
        play_ = PlayMeasured{back.peak_position_counts - fit_both_.peak_position_counts,
                             std::hypot(back.uncertainty_counts, fit_both_.uncertainty_counts)};
    }
    goTo(static_cast<int>(std::lround(best_.peak_position_counts)), AutoFocusEnd::Focused);
}

void AutoFocus::land() {
    if (plan_.landing == FocusLanding::Horizontal && fit_h_.found()) {
        best_ = fit_h_;
        landing_used_ = FocusLandingUsed::Horizontal;
    } else if (plan_.landing == FocusLanding::Vertical && fit_v_.found()) {
        best_ = fit_v_;
        landing_used_ = FocusLandingUsed::Vertical;
    } else if (fit_h_.found() && fit_v_.found()) {
        best_ = midway(fit_h_, fit_v_);
        // Axes that agree within their uncertainty show no astigmatism to land between: the
        // summed curve, steadier than either axis, names the same place more closely.
        const double apart = std::abs(fit_h_.peak_position_counts - fit_v_.peak_position_counts);
        if (fit_both_.found() &&
            apart <= agreeing_axes_sigmas *
                         std::hypot(fit_h_.uncertainty_counts, fit_v_.uncertainty_counts)) {
            best_.peak_position_counts = fit_both_.peak_position_counts;
            best_.uncertainty_counts = fit_both_.uncertainty_counts;
        }
        landing_used_ = FocusLandingUsed::LeastConfusion;
    } else if (fit_both_.found()) {
        best_ = fit_both_;
        landing_used_ = FocusLandingUsed::Summed;
    }
}

void AutoFocus::fail(AutoFocusEnd end) {
    goTo(plan_.start_target_counts, end);
}

void AutoFocus::abort(AutoFocusEnd end) {
    end_ = end;
    sweeping_ = false;
    // A lost line takes no command; anything else is stopped where it is.
    if (end != AutoFocusEnd::ActuatorLost && hooks_.stop_motion) {
        hooks_.stop_motion();
    }
}

void AutoFocus::stop() {
    if (running()) {
        abort(AutoFocusEnd::Stopped);
    }
}

void AutoFocus::actuatorLost() {
    if (running()) {
        abort(AutoFocusEnd::ActuatorLost);
    }
}

void AutoFocus::cameraLost() {
    if (running()) {
        abort(AutoFocusEnd::CameraLost);
    }
}

double AutoFocus::progress() const {
    if (!started_ || planned_counts_ <= 0.0) {
        return 0.0;
    }
    if (end_ != AutoFocusEnd::Running && stage_ == Stage::Finish) {
        return 1.0;
    }
    double swept = swept_counts_;
    if (sweeping_) {
        swept += std::clamp(std::abs(sweep_.from() - last_position_), 0,
                            sweep_.high_counts - sweep_.low_counts);
    }
    return std::clamp(swept / planned_counts_, 0.0, 1.0);
}

const char* AutoFocusEndText(AutoFocusEnd end) {
    switch (end) {
    case AutoFocusEnd::Running:
        return "running";
    case AutoFocusEnd::Focused:
        return "focused";
    case AutoFocusEnd::Stopped:
        return "stopped";
    case AutoFocusEnd::NoClearPeak:
        return "no clear peak";
    case AutoFocusEnd::ActuatorLost:
        return "actuator lost";
    case AutoFocusEnd::CarriageStuck:
        return "carriage stuck";
    case AutoFocusEnd::CameraLost:
        return "camera lost";
    }
    return "unknown";
}

} // namespace korvane
