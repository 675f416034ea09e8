#pragma once

namespace korvane {

// Where auto focus lands when the horizontal and vertical contrasts peak apart (an astigmatic
// lens): midway between them, where the blur circle is least, or at one of them.
enum class FocusLanding { LeastConfusion, Horizontal, Vertical };

// How auto focus sweeps, in target location counts (from the infinity end).
struct AutoFocusPlan {
    int start_target_counts = 0;
    int coarse_half_range_counts = 0;
    int coarse_step_counts = 0;
    int fine_half_range_counts = 0;
    int fine_step_counts = 0;
    // Every measured point and the final position are approached from this far above (target
    // counts), so the spindle's play is always taken up the same way; well beyond any play.
    int approach_overshoot_counts = 0;
    FocusLanding landing = FocusLanding::LeastConfusion;
};

// The depth of focus seen on the target's side, in counts, for a lens of this focal length:
// the lens's own 2 N c (f-number 2, a circle of confusion of 5 micrometres, about a pixel of
// the bench camera), magnified by the square of the collimator's 480 mm focal length over the
// lens's. Focal lengths below 1 mm count as 1 mm.
double TargetDepthOfFocusCounts(double focal_length_mm);

// A coarse sweep of 15 depths of focus either side of the start a depth of focus apart, then a
// fine sweep of 2.5 depths of focus either side of the coarse peak a sixth of one apart; steps
// and ranges kept to sizes the actuator and the fit can use, and the start kept within the
// stroke less the overshoot.
AutoFocusPlan PlanAutoFocus(int start_target_counts, double focal_length_mm);

} // namespace korvane
