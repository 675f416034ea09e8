#pragma once

#include <span>

namespace korvane {

// One point of a through-focus curve: a contrast measured with the target at a position.
struct CurvePoint {
    double position_counts = 0.0;
    double contrast = 0.0;
};

// The shape fitted to the top of a curve, above half its height over the baseline.
//  Gaussian: a parabola through the logarithm of the contrast.
//  Lorentzian: a parabola through the reciprocal of the contrast.
enum class FocusCurveModel { Gaussian, Lorentzian };

// On noisy symmetric curves the two models find the peak about equally well; on lopsided ones
// the Lorentzian's heavier flanks follow the slow side better, so its error is the smaller (the
// figures are in ARCHITECTURE.md). It is the model used unless one is asked for.
inline constexpr FocusCurveModel DefaultFocusCurveModel = FocusCurveModel::Lorentzian;

enum class FitVerdict {
    Found,
    TooFewPoints, // fewer than FitLimits::min_points above half height: sampled too coarsely
    NoClearPeak,  // the curve hardly rises above its noise or its baseline
    PeakAtEdge,   // the curve is still high at the first or last position sampled
    PoorFit,      // the shape does not fit, or the peak is too uncertain
};

struct FitLimits {
    int min_points = 5;
    // The top fitted: the run of points around the highest above this share of the height over
    // the baseline.
    double top_level = 0.5;
    // The curve's height over its baseline, at least this fraction of its peak...
    double min_relative_height = 0.1;
    // ... and at least this many times the point-to-point noise.
    double min_height_to_noise = 8.0;
    // Share of the top's variance the fitted shape must explain.
    double min_quality = 0.8;
    // Largest peak uncertainty, as a fraction of the width of the fitted top.
    double max_uncertainty_of_width = 0.25;
};

struct FocusFit {
    FitVerdict verdict = FitVerdict::TooFewPoints;
    double peak_position_counts = 0.0;
    double uncertainty_counts = 0.0; // one standard deviation of the peak position
    double peak_contrast = 0.0;
    double quality = 0.0; // share of the top's variance explained, 0..1
    int points_used = 0;

    bool found() const { return verdict == FitVerdict::Found; }
};

// Fits the curve near its peak. The points may come in any order; points at one position
// count as their mean. Allocates a working copy of the points.
FocusFit FitBestFocus(std::span<const CurvePoint> points,
                      FocusCurveModel model = DefaultFocusCurveModel, const FitLimits& limits = {});

// A short English reason for a verdict, for logs and messages.
const char* FitVerdictText(FitVerdict verdict);

} // namespace korvane
