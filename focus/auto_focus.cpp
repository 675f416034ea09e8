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

int pointsOfSweep(int high_counts, int low_counts, int step_counts) {
    return high_counts < low_counts ? 0 : (high_counts - low_counts) / step_counts + 1;
}

// Where a coarse curve peaks: the fitted peak, or the highest point of a peak too narrow for
// the coarse points or too rough to fit; none for a curve without a peak.
std::optional<double> coarsePeak(const std::vector<CurvePoint>& curve, FitVerdict& verdict) {
    const FocusFit fit = FitBestFocus(curve);
    verdict = fit.verdict;
    if (fit.found()) {
        return fit.peak_position_counts;
    }
    if (fit.verdict != FitVerdict::TooFewPoints && fit.verdict != FitVerdict::PoorFit) {
        return std::nullopt;
    }
    return std::max_element(
               curve.begin(), curve.end(),
               [](const CurvePoint& a, const CurvePoint& b) { return a.contrast < b.contrast; })
        ->position_counts;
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
    plan_.coarse_step_counts = std::max(plan_.coarse_step_counts, 1);
    plan_.fine_step_counts = std::max(plan_.fine_step_counts, 1);
    started_ = true;
    end_ = AutoFocusEnd::Running;
    measured_.clear();
    fit_both_ = fit_h_ = fit_v_ = best_ = FocusFit{};
    landing_used_ = FocusLandingUsed::None;
    failed_fit_ = FitVerdict::Found;
    final_target_ = plan_.start_target_counts;
    have_position_ = false;
    points_done_ = 0;
    const int top = HighestStepTarget - plan_.approach_overshoot_counts;
    const int high = std::min(plan_.start_target_counts + plan_.coarse_half_range_counts, top);
    const int low =
        std::max(plan_.start_target_counts - plan_.coarse_half_range_counts, LowestStepTarget);
    points_planned_ = pointsOfSweep(high, low, plan_.coarse_step_counts) +
                      pointsOfSweep(2 * plan_.fine_half_range_counts, 0, plan_.fine_step_counts) +
                      1;
    beginLeg(Leg::Coarse, high, low, plan_.coarse_step_counts);
}

void AutoFocus::beginLeg(Leg leg, int high_counts, int low_counts, int step_counts) {
    leg_ = leg;
    leg_points_.clear();
    waypoints_.clear();
    // The sweep runs toward the infinity end, from above its first point.
    waypoints_.push_back({high_counts + plan_.approach_overshoot_counts, false});
    for (int target = high_counts; target >= low_counts; target -= step_counts) {
        waypoints_.push_back({target, true});
    }
    next_ = 0;
    commandCurrent();
}

void AutoFocus::goTo(int final_target, AutoFocusEnd end_after) {
    leg_ = Leg::Finish;
    final_target_ = final_target;
    end_after_finish_ = end_after;
    waypoints_.clear();
    waypoints_.push_back(
        {std::min(final_target + plan_.approach_overshoot_counts, HighestStepTarget), false});
    waypoints_.push_back({final_target, false});
    next_ = 0;
    commandCurrent();
}

void AutoFocus::commandCurrent() {
    arrived_ = false;
    replies_without_motion_ = 0;
    replies_without_picture_ = 0;
    measurements_at_point_ = 0;
    sum_h_ = 0.0;
    sum_v_ = 0.0;
    if (hooks_.move_to) {
        hooks_.move_to(waypoints_[next_].target_counts);
    }
}

void AutoFocus::onPosition(int target_counts) {
    if (!running()) {
        return;
    }
    const bool moved = !have_position_ || target_counts != last_position_;
    last_position_ = target_counts;
    have_position_ = true;
    if (arrived_) {
        if (++replies_without_picture_ > pictureless_replies) {
            abort(AutoFocusEnd::CameraLost);
        }
        return;
    }
    const Waypoint& point = waypoints_[next_];
    if (std::abs(target_counts - point.target_counts) <= arrival_tolerance_counts) {
        if (point.measured) {
            arrived_ = true;
        } else {
            advance();
        }
        return;
    }
    replies_without_motion_ = moved ? 0 : replies_without_motion_ + 1;
    if (replies_without_motion_ > stuck_replies) {
        abort(AutoFocusEnd::CarriageStuck);
    }
}

void AutoFocus::onMeasurement(double contrast_h, double contrast_v) {
    if (!running() || !arrived_) {
        return;
    }
    replies_without_picture_ = 0;
    if (++measurements_at_point_ <= settle_measurements) {
        return;
    }
    sum_h_ += contrast_h;
    sum_v_ += contrast_v;
    if (measurements_at_point_ - settle_measurements < measurements_per_point) {
        return;
    }
    const double h = sum_h_ / measurements_per_point;
    const double v = sum_v_ / measurements_per_point;
    measured_.add(last_position_, h, v);
    leg_points_.add(last_position_, h, v);
    ++points_done_;
    advance();
}

void AutoFocus::advance() {
    ++next_;
    if (next_ < waypoints_.size()) {
        commandCurrent();
        return;
    }
    switch (leg_) {
    case Leg::Coarse:
        finishCoarse();
        break;
    case Leg::Fine:
        finishFine();
        break;
    case Leg::Finish:
        points_done_ = points_planned_;
        end_ = end_after_finish_;
        break;
    }
}

void AutoFocus::finishCoarse() {
    FitVerdict verdict = FitVerdict::Found;
    const auto h = coarsePeak(leg_points_.curve(ContrastAxis::Horizontal), verdict);
    const auto v = coarsePeak(leg_points_.curve(ContrastAxis::Vertical), verdict);
    const auto both = coarsePeak(leg_points_.curve(ContrastAxis::Both), verdict);
    double centre = 0.0;
    int half_range = plan_.fine_half_range_counts;
    if (h && v) {
        // An astigmatic lens's summed curve has a flat or double top; the fine sweep takes in
        // both peaks.
        centre = (*h + *v) / 2;
        half_range += static_cast<int>(std::lround(std::abs(*h - *v) / 2));
    } else if (both) {
        centre = *both;
    } else {
        failed_fit_ = verdict;
        fail(AutoFocusEnd::NoClearPeak);
        return;
    }
    const int middle = static_cast<int>(std::lround(centre));
    const int high =
        std::min(middle + half_range, HighestStepTarget - plan_.approach_overshoot_counts);
    const int low = std::max(middle - half_range, LowestStepTarget);
    points_planned_ = points_done_ + pointsOfSweep(high, low, plan_.fine_step_counts) + 1;
    beginLeg(Leg::Fine, high, low, plan_.fine_step_counts);
}

void AutoFocus::finishFine() {
    fit_both_ = FitBestFocus(leg_points_.curve(ContrastAxis::Both));
    fit_h_ = fitAxis(leg_points_.curve(ContrastAxis::Horizontal));
    fit_v_ = fitAxis(leg_points_.curve(ContrastAxis::Vertical));
    land();
    if (landing_used_ == FocusLandingUsed::None) {
        failed_fit_ = fit_both_.verdict;
        fail(AutoFocusEnd::NoClearPeak);
        return;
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
    if (points_planned_ <= 0) {
        return 0.0;
    }
    return std::clamp(static_cast<double>(points_done_) / points_planned_, 0.0, 1.0);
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
