/*
 * Turns a lens's focal length and the camera's frame rate into a depth of focus in controller
 * counts, then scales that depth into the ranges and constant speeds of each auto-focus sweep.
 * Every speed and range in the plan follows from that one clamped depth.
 */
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
constexpr double max_image_shift_mm = 3.0;

// Below this the depth is lost in the controller's own resolution and the sweeps get long;
// above it a sharp lens's peak falls between the pictures.
constexpr double min_depth_counts = 60;
constexpr double max_depth_counts = 4000;
constexpr int first_depths_either_side = 9;
constexpr int min_first_half_range_counts = 3000;
constexpr int wide_segment_depths = 32;
constexpr double wide_depths_per_picture = 3.0;
constexpr double fine_depths_either_side = 2.0;
constexpr double fine_pictures_per_depth = 5.0;
constexpr int overshoot_counts = 1000;
// The controller's slowest move that is not one of its speed codes (speed value 11), and the
// step keys' fast moves' speed (code 9), which no sweep exceeds.
constexpr double slowest_sweep_counts_per_s = 110.0;
constexpr double fast_move_counts_per_s = 64000.0;
} // namespace

double TargetDepthOfFocusCounts(double focal_length_mm) {
    const double f = std::max(focal_length_mm, 1.0);
    // A 48 mm lens gives 480 / 48 = 10, so the depth on the target's side is 100 times the lens's
    // own.
    const double magnification = collimator_focal_length_mm / f;
    const double depth_mm =
        2.0 * assumed_f_number * circle_of_confusion_mm * magnification * magnification;
    // With f = 48 mm: 2 × 2 × 0.005 × 100 = 2 mm on the target's side, then converted to counts
    // through SpindleRes.
    return depth_mm / static_cast<double>(SpindleRes);
}

AutoFocusPlan PlanAutoFocus(int start_target_counts, double focal_length_mm,
                            double frames_per_second) {
    const double depth =
        std::clamp(TargetDepthOfFocusCounts(focal_length_mm), min_depth_counts, max_depth_counts);
    // A zero or negative frame rate counts as one picture a second, so no speed comes out zero.
    const double fps = std::max(frames_per_second, 1.0);
    const auto speed = [](double counts_per_s) {
        return std::clamp(counts_per_s, slowest_sweep_counts_per_s, fast_move_counts_per_s);
    };
    // The start and the reach stay this far below the highest step target, which leaves room to
    // approach any position from above.
    const int top = HighestStepTarget - overshoot_counts;
    const int stroke = top - LowestStepTarget;
    const double f = std::max(focal_length_mm, 1.0);
    const double magnification = collimator_focal_length_mm / f;

    AutoFocusPlan plan;
    plan.approach_overshoot_counts = overshoot_counts;
    plan.frames_per_second = fps;
    plan.start_target_counts = std::clamp(start_target_counts, LowestStepTarget, top);
    // A depth of 100 counts gives 9 × 100 = 900, which is raised to the 3000-count floor.
    plan.first_half_range_counts =
        std::max(static_cast<int>(std::lround(first_depths_either_side * depth)),
                 min_first_half_range_counts);
    // At 100 counts and 30 fps this is 3000 counts/s, one depth per picture.
    plan.coarse_speed_counts_per_s = speed(depth * fps);
    plan.wide_segment_counts = static_cast<int>(std::lround(wide_segment_depths * depth));
    plan.wide_speed_counts_per_s = speed(wide_depths_per_picture * depth * fps);
    const double reach =
        max_image_shift_mm * magnification * magnification / static_cast<double>(SpindleRes);
    // The reach is never narrower than the first sweep's half-range.
    plan.reach_counts =
        std::clamp(static_cast<int>(std::lround(reach)), plan.first_half_range_counts, stroke);
    plan.fine_half_range_counts = static_cast<int>(std::lround(fine_depths_either_side * depth));
    // At 100 counts and 30 fps: 100 × 30 / 5 = 600 counts/s, five pictures per depth.
    plan.fine_speed_counts_per_s = speed(depth * fps / fine_pictures_per_depth);
    return plan;
}

} // namespace korvane
