#include "focus/auto_focus.h"

#include "common/focus_scale_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace korvane {

namespace {

int pointsOfSweep(int high_counts, int low_counts, int step_counts) {
    return high_counts < low_counts ? 0 : (high_counts - low_counts) / step_counts + 1;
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
    fit_both_ = fit_h_ = fit_v_ = FocusFit{};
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
    const std::vector<CurvePoint> curve = leg_points_.curve(ContrastAxis::Both);
    const FocusFit fit = FitBestFocus(curve);
    double centre = fit.peak_position_counts;
    if (!fit.found()) {
        // A peak too narrow for the coarse points, or too rough to fit, is still a peak: its
        // highest point is close enough to centre the fine sweep on.
        if (fit.verdict != FitVerdict::TooFewPoints && fit.verdict != FitVerdict::PoorFit) {
            fail(AutoFocusEnd::NoClearPeak);
            return;
        }
        centre = std::max_element(curve.begin(), curve.end(),
                                  [](const CurvePoint& a, const CurvePoint& b) {
                                      return a.contrast < b.contrast;
                                  })
                     ->position_counts;
    }
    const int middle = static_cast<int>(std::lround(centre));
    const int high = std::min(middle + plan_.fine_half_range_counts,
                              HighestStepTarget - plan_.approach_overshoot_counts);
    const int low = std::max(middle - plan_.fine_half_range_counts, LowestStepTarget);
    beginLeg(Leg::Fine, high, low, plan_.fine_step_counts);
}

void AutoFocus::finishFine() {
    fit_both_ = FitBestFocus(leg_points_.curve(ContrastAxis::Both));
    fit_h_ = FitBestFocus(leg_points_.curve(ContrastAxis::Horizontal));
    fit_v_ = FitBestFocus(leg_points_.curve(ContrastAxis::Vertical));
    if (!fit_both_.found()) {
        fail(AutoFocusEnd::NoClearPeak);
        return;
    }
    goTo(static_cast<int>(std::lround(fit_both_.peak_position_counts)), AutoFocusEnd::Focused);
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
