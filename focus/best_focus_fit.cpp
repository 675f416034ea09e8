#include "focus/best_focus_fit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace korvane {

namespace {

using Matrix3 = std::array<std::array<double, 3>, 3>;

// Sorted by position, points at one position merged into their mean, unreadable ones dropped.
std::vector<CurvePoint> mergedInOrder(std::span<const CurvePoint> points) {
    std::vector<CurvePoint> sorted;
    sorted.reserve(points.size());
    for (const CurvePoint& point : points) {
        if (std::isfinite(point.position_counts) && std::isfinite(point.contrast)) {
            sorted.push_back(point);
        }
    }
    std::sort(sorted.begin(), sorted.end(), [](const CurvePoint& a, const CurvePoint& b) {
        return a.position_counts < b.position_counts;
    });
    std::vector<CurvePoint> merged;
    merged.reserve(sorted.size());
    int count = 0;
    for (const CurvePoint& point : sorted) {
        if (!merged.empty() && merged.back().position_counts == point.position_counts) {
            ++count;
            merged.back().contrast += (point.contrast - merged.back().contrast) / count;
        } else {
            merged.push_back(point);
            count = 1;
        }
    }
    return merged;
}

// Each point averaged with its neighbours, so that one noisy point neither sets the peak
// nor ends the top early.
std::vector<double> smoothed(const std::vector<CurvePoint>& curve) {
    std::vector<double> out(curve.size());
    for (std::size_t i = 0; i < curve.size(); ++i) {
        const std::size_t first = i == 0 ? 0 : i - 1;
        const std::size_t last = std::min(i + 1, curve.size() - 1);
        double sum = 0.0;
        for (std::size_t j = first; j <= last; ++j) {
            sum += curve[j].contrast;
        }
        out[i] = sum / static_cast<double>(last - first + 1);
    }
    return out;
}

// The point-to-point noise: the median second difference scaled to one standard deviation of
// a single point. The top's own curvature would pass for noise on a coarse sweep, so only the
// flanks count where they have enough points.
double noiseOf(const std::vector<CurvePoint>& curve, long top_first, long top_last) {
    std::vector<double> differences;
    const auto collect = [&](bool flanks_only) {
        differences.clear();
        for (long i = 1; i + 1 < static_cast<long>(curve.size()); ++i) {
            if (flanks_only && i + 1 >= top_first && i - 1 <= top_last) {
                continue;
            }
            const auto k = static_cast<std::size_t>(i);
            differences.push_back(
                std::abs(curve[k - 1].contrast - 2.0 * curve[k].contrast + curve[k + 1].contrast));
        }
    };
    constexpr std::size_t enough = 2;
    collect(true);
    if (differences.size() < enough) {
        collect(false);
    }
    if (differences.empty()) {
        return 0.0;
    }
    const auto middle = differences.begin() + static_cast<long>(differences.size() / 2);
    std::nth_element(differences.begin(), middle, differences.end());
    constexpr double median_to_sigma = 1.4826;
    return median_to_sigma * *middle / std::sqrt(6.0);
}

bool invert(const Matrix3& m, Matrix3& inverse) {
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                       m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                       m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    if (!std::isfinite(det) || std::abs(det) < 1e-300) {
        return false;
    }
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            // The cofactor of (c, r), from the rows and columns that remain.
            const int r0 = (c + 1) % 3;
            const int r1 = (c + 2) % 3;
            const int c0 = (r + 1) % 3;
            const int c1 = (r + 2) % 3;
            inverse[r][c] = (m[r0][c0] * m[r1][c1] - m[r0][c1] * m[r1][c0]) / det;
        }
    }
    return true;
}

// The fitted shape's contrast over the baseline at u, from the parabola's value there.
double shapeValue(FocusCurveModel model, double parabola) {
    return model == FocusCurveModel::Gaussian ? std::exp(parabola) : 1.0 / parabola;
}

FocusFit refused(FitVerdict verdict, int points_used) {
    FocusFit fit;
    fit.verdict = verdict;
    fit.points_used = points_used;
    return fit;
}

} // namespace

FocusFit FitBestFocus(std::span<const CurvePoint> points, FocusCurveModel model,
                      const FitLimits& limits) {
    const std::vector<CurvePoint> curve = mergedInOrder(points);
    const int n = static_cast<int>(curve.size());
    if (n < limits.min_points) {
        return refused(FitVerdict::TooFewPoints, n);
    }

    const std::vector<double> smooth = smoothed(curve);
    const auto top = std::max_element(smooth.begin(), smooth.end()) - smooth.begin();
    const double base = *std::min_element(smooth.begin(), smooth.end());
    const double height = smooth[static_cast<std::size_t>(top)] - base;
    if (!(height > 0.0) ||
        height < limits.min_relative_height * smooth[static_cast<std::size_t>(top)]) {
        return refused(FitVerdict::NoClearPeak, 0);
    }

    // The top: the run of points around the highest that stay above the top level.
    const double half = base + limits.top_level * height;
    long first = top;
    long last = top;
    while (first > 0 && smooth[static_cast<std::size_t>(first - 1)] >= half) {
        --first;
    }
    while (last < n - 1 && smooth[static_cast<std::size_t>(last + 1)] >= half) {
        ++last;
    }
    if (height < limits.min_height_to_noise * noiseOf(curve, first, last)) {
        return refused(FitVerdict::NoClearPeak, 0);
    }
    if (first == 0 || last == n - 1) {
        return refused(FitVerdict::PeakAtEdge, 0);
    }
    if (last - first + 1 < limits.min_points) {
        return refused(FitVerdict::TooFewPoints, static_cast<int>(last - first + 1));
    }

    // Positions centred and scaled to -1..1 over the top, so the normal equations stay well
    // conditioned at any position on the stroke.
    const double x_centre = 0.5 * (curve[static_cast<std::size_t>(first)].position_counts +
                                   curve[static_cast<std::size_t>(last)].position_counts);
    const double x_scale = 0.5 * (curve[static_cast<std::size_t>(last)].position_counts -
                                  curve[static_cast<std::size_t>(first)].position_counts);
    // A noisy point far down in the top says little about the shape and would dominate a
    // logarithm or a reciprocal; points below a tenth of the height are left out.
    const double floor = 0.1 * height;
    Matrix3 normal{};
    std::array<double, 3> right{};
    int used = 0;
    for (long i = first; i <= last; ++i) {
        const CurvePoint& p = curve[static_cast<std::size_t>(i)];
        const double above = p.contrast - base;
        if (above <= floor) {
            continue;
        }
        const double u = (p.position_counts - x_centre) / x_scale;
        // Weights undo the transform's stretching of the noise: sigma(log y) = sigma / y,
        // sigma(1 / y) = sigma / y^2.
        const double z = model == FocusCurveModel::Gaussian ? std::log(above) : 1.0 / above;
        const double w =
            model == FocusCurveModel::Gaussian ? above * above : above * above * above * above;
        const std::array<double, 3> basis{1.0, u, u * u};
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) {
                normal[r][c] += w * basis[r] * basis[c];
            }
            right[r] += w * basis[r] * z;
        }
        ++used;
    }
    if (used < limits.min_points) {
        return refused(FitVerdict::TooFewPoints, used);
    }
    Matrix3 inverse{};
    if (!invert(normal, inverse)) {
        return refused(FitVerdict::PoorFit, used);
    }
    std::array<double, 3> k{};
    for (int r = 0; r < 3; ++r) {
        k[r] = inverse[r][0] * right[0] + inverse[r][1] * right[1] + inverse[r][2] * right[2];
    }
    const double a = k[0];
    const double b = k[1];
    const double c = k[2];
    // A Gaussian's log is a parabola opening downwards, a Lorentzian's reciprocal one opening
    // upwards with a positive minimum.
    const bool peaked = model == FocusCurveModel::Gaussian ? c < 0.0 : c > 0.0;
    if (!peaked) {
        return refused(FitVerdict::PoorFit, used);
    }
    const double u_peak = -b / (2.0 * c);
    const double u_first =
        (curve[static_cast<std::size_t>(first)].position_counts - x_centre) / x_scale;
    const double u_last =
        (curve[static_cast<std::size_t>(last)].position_counts - x_centre) / x_scale;
    const double extreme = a + b * u_peak + c * u_peak * u_peak;
    if (u_peak < u_first || u_peak > u_last ||
        (model == FocusCurveModel::Lorentzian && extreme <= 0.0)) {
        return refused(FitVerdict::PoorFit, used);
    }

    // Residuals: in the transformed space for the parameters' spread, in contrast for the
    // quality.
    double weighted_residuals = 0.0;
    double residuals = 0.0;
    double mean = 0.0;
    int counted = 0;
    for (long i = first; i <= last; ++i) {
        mean += curve[static_cast<std::size_t>(i)].contrast;
        ++counted;
    }
    mean /= counted;
    double spread = 0.0;
    for (long i = first; i <= last; ++i) {
        const CurvePoint& p = curve[static_cast<std::size_t>(i)];
        const double u = (p.position_counts - x_centre) / x_scale;
        const double parabola = a + b * u + c * u * u;
        const double predicted = base + shapeValue(model, parabola);
        residuals += (p.contrast - predicted) * (p.contrast - predicted);
        spread += (p.contrast - mean) * (p.contrast - mean);
        const double above = p.contrast - base;
        if (above > floor) {
            const double z = model == FocusCurveModel::Gaussian ? std::log(above) : 1.0 / above;
            const double w =
                model == FocusCurveModel::Gaussian ? above * above : above * above * above * above;
            weighted_residuals += w * (z - parabola) * (z - parabola);
        }
    }
    const double quality = spread > 0.0 ? 1.0 - residuals / spread : 0.0;

    // The peak's spread from the parameters' covariance, through -b / 2c.
    const double variance_scale = weighted_residuals / (used - 3);
    const double d_b = -1.0 / (2.0 * c);
    const double d_c = b / (2.0 * c * c);
    const double u_variance =
        variance_scale *
        (d_b * d_b * inverse[1][1] + 2.0 * d_b * d_c * inverse[1][2] + d_c * d_c * inverse[2][2]);
    const double uncertainty = std::sqrt(std::max(u_variance, 0.0)) * x_scale;
    // Full width at half height of the fitted shape.
    const double half_width_u =
        model == FocusCurveModel::Gaussian ? std::sqrt(std::log(2.0) / -c) : std::sqrt(extreme / c);
    const double width = 2.0 * half_width_u * x_scale;

    FocusFit fit;
    fit.points_used = used;
    fit.peak_position_counts = x_centre + u_peak * x_scale;
    fit.uncertainty_counts = uncertainty;
    fit.peak_contrast = base + shapeValue(model, extreme);
    fit.quality = quality;
    fit.verdict =
        quality < limits.min_quality || !(uncertainty <= limits.max_uncertainty_of_width * width)
            ? FitVerdict::PoorFit
            : FitVerdict::Found;
    return fit;
}

const char* FitVerdictText(FitVerdict verdict) {
    switch (verdict) {
    case FitVerdict::Found:
        return "peak found";
    case FitVerdict::TooFewPoints:
        return "too few points on the peak";
    case FitVerdict::NoClearPeak:
        return "no clear peak";
    case FitVerdict::PeakAtEdge:
        return "peak at the edge of the sampled range";
    case FitVerdict::PoorFit:
        return "poor fit";
    }
    return "unknown";
}

} // namespace korvane
