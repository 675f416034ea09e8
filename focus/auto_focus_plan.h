#pragma once

namespace korvane {

// Where auto focus lands when the horizontal and vertical contrasts peak apart (an astigmatic
// lens): midway between them, where the blur circle is least, or at one of them.
enum class FocusLanding { LeastConfusion, Horizontal, Vertical };

// How auto focus sweeps, in target location counts (from the infinity end) and counts a second.
// Every sweep moves at a constant speed, measuring every picture on the way.
struct AutoFocusPlan {
    int start_target_counts = 0;
    // The first sweep: this far either side of the start.
    int first_half_range_counts = 0;
    double coarse_speed_counts_per_s = 0.0;
    // When no peak shows: segments of this width beyond what was swept, on alternate sides,
    // swept faster, until one shows or everything within the reach of the start is swept.
    int wide_segment_counts = 0;
    double wide_speed_counts_per_s = 0.0;
    int reach_counts = 0;
    // Around the peak the first sweeps found, slowly.
    int fine_half_range_counts = 0;
    double fine_speed_counts_per_s = 0.0;
    // Every sweep and the final position are approached from this far above (target counts), so
    // the spindle's play is always taken up the same way; well beyond any play.
    int approach_overshoot_counts = 0;
    // The pictures' rate the speeds are chosen for; slower pictures slow the sweeps to match.
    double frames_per_second = 0.0;
    FocusLanding landing = FocusLanding::LeastConfusion;
    // After the fine sweep, the same range once more the other way (toward the end stop): its
    // peak lies the drive's play away from the fine sweep's.
    bool measure_play = false;
};

// The depth of focus seen on the target's side, in counts, for a lens of this focal length:
// the lens's own 2 N c (f-number 2, a circle of confusion of 5 micrometres, about a pixel of
// the bench camera), magnified by the square of the collimator's 480 mm focal length over the
// lens's. Focal lengths below 1 mm count as 1 mm.
double TargetDepthOfFocusCounts(double focal_length_mm);

// The speeds follow from the depth of focus D (kept between 60 and 4000 counts) and the camera's
// frame rate F, so that the contrast's peak, a few depths of focus wide at half its height, gets
// the pictures each sweep needs:
//  - the first sweep, 9 D either side of the start, at one D a picture (D x F): a point or two
//    near the top, enough to tell where the peak is;
//  - the wide search, segments of 32 D, at three D a picture: the rise of a peak shows in
//    two or three pictures, the fine sweep finds its top;
//  - the fine sweep, 2 D either side of the peak (plus half the gap between the first sweeps'
//    points around it), at a fifth of D a picture: ten points on the top for the fit, and
//    enough of the flanks for its baseline.
// The reach of the wide search: a lens's image stands at most 3 mm from where its mount puts it
// (a wrong shim, a damaged mount), which the collimator magnifies by (480 mm / f)^2 on the
// target's side; never beyond the stroke. When the pictures come slower than F, each sweep is
// slowed by as much, so that the rule holds for the pictures that come. Speeds stay between the
// slowest the controller takes and the fast moves'; the start stays within the stroke less the
// overshoot.
AutoFocusPlan PlanAutoFocus(int start_target_counts, double focal_length_mm,
                            double frames_per_second);

} // namespace korvane
