#pragma once

#include "focus/best_focus_fit.h"

#include <cmath>
#include <random>
#include <vector>

namespace korvane::testing {

enum class CurveShape { Gaussian, Lorentzian, Asymmetric, Flat };

// A through-focus curve sampled at `points` positions `step_counts` apart from `first_counts`,
// peaking at `peak_counts` with a full width at half height of `width_counts` (Asymmetric: that
// width on the low side, twice it on the high side), over a baseline of 20 and 100 high, with
// normal noise of `noise` (of the height) from `seed`.
struct CurveDesign {
    CurveShape shape = CurveShape::Gaussian;
    double peak_counts = 300000;
    double width_counts = 1200;
    double first_counts = 296000;
    double step_counts = 200;
    int points = 41;
    double noise = 0.0;
    unsigned seed = 1;
};

inline constexpr double curve_baseline = 20.0;
inline constexpr double curve_height = 100.0;

inline double ShapeAt(const CurveDesign& design, double x) {
    const double d = x - design.peak_counts;
    switch (design.shape) {
    case CurveShape::Gaussian: {
        const double sigma = design.width_counts / 2.3548;
        return std::exp(-0.5 * d * d / (sigma * sigma));
    }
    case CurveShape::Lorentzian: {
        const double gamma = design.width_counts / 2.0;
        return 1.0 / (1.0 + d * d / (gamma * gamma));
    }
    case CurveShape::Asymmetric: {
        const double sigma = (d < 0 ? 1.0 : 2.0) * design.width_counts / 2.3548;
        return std::exp(-0.5 * d * d / (sigma * sigma));
    }
    case CurveShape::Flat:
        return 0.0;
    }
    return 0.0;
}

inline std::vector<CurvePoint> MakeCurve(const CurveDesign& design) {
    std::mt19937 random(design.seed);
    std::normal_distribution<double> noise(0.0, design.noise * curve_height);
    std::vector<CurvePoint> curve;
    for (int i = 0; i < design.points; ++i) {
        const double x = design.first_counts + i * design.step_counts;
        curve.push_back({x, curve_baseline + curve_height * ShapeAt(design, x) + noise(random)});
    }
    return curve;
}

} // namespace korvane::testing
