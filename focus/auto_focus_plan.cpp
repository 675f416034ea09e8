#include "focus/auto_focus_plan.h"

#include "common/constants.h"
#include "common/focus_scale_geometry.h"

#include <algorithm>
#include <cmath>

namespace korvane {

namespace {
constexpr double collimator_focal_length_mm = 480.0;
constexpr double assumed_f_number = 2.0;
constexpr double circle_of_confusion_mm = 0.005;

constexpr int coarse_depths_either_side = 15;
constexpr double fine_depths_either_side = 2.5;
constexpr int fine_steps_per_depth = 6;
// Below these the steps are lost in the controller's own resolution and the sweeps get long;
// above them a sharp lens's peak falls between the points.
constexpr int min_coarse_step_counts = 60;
constexpr int max_coarse_step_counts = 4000;
constexpr int min_fine_step_counts = 10;
constexpr int min_coarse_half_range_counts = 3000;
constexpr int overshoot_counts = 1000;
} // namespace

double TargetDepthOfFocusCounts(double focal_length_mm) {
    const double f = std::max(focal_length_mm, 1.0);
    const double magnification = collimator_focal_length_mm / f;
    const double depth_mm =
        2.0 * assumed_f_number * circle_of_confusion_mm * magnification * magnification;
    return depth_mm / static_cast<double>(SpindleRes);
}

AutoFocusPlan PlanAutoFocus(int start_target_counts, double focal_length_mm) {
    const double depth = TargetDepthOfFocusCounts(focal_length_mm);
    AutoFocusPlan plan;
    plan.approach_overshoot_counts = overshoot_counts;
    plan.start_target_counts =
        std::clamp(start_target_counts, LowestStepTarget, HighestStepTarget - overshoot_counts);
    plan.coarse_step_counts = std::clamp(static_cast<int>(std::lround(depth)),
                                         min_coarse_step_counts, max_coarse_step_counts);
    plan.coarse_half_range_counts =
        std::max(coarse_depths_either_side * plan.coarse_step_counts, min_coarse_half_range_counts);
    plan.fine_step_counts =
        std::max(plan.coarse_step_counts / fine_steps_per_depth, min_fine_step_counts);
    plan.fine_half_range_counts =
        static_cast<int>(std::lround(fine_depths_either_side * plan.coarse_step_counts));
    return plan;
}

} // namespace korvane
