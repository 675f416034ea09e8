#pragma once

#include "focus/slanted_edge_mtf.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

namespace korvane::testing {

// A straight edge (or a dark bar) blurred by a Gaussian point spread of blur_sigma_pixels, each
// pixel the mean over its square area, with normal noise from `seed` and rounded to 8 bits.
// Along a line (a row for a near-vertical edge, a column for a near-horizontal one) the edge
// stands at the region's middle plus offset_pixels, moving by tan(angle) per line.
struct EdgeScene {
    int width = 100;
    int height = 200;
    EdgeOrientation orientation = EdgeOrientation::NearVertical;
    double angle_degrees = 5.0;
    double blur_sigma_pixels = 1.0;
    double dark_levels = 40.0;
    double light_levels = 200.0;
    bool light_first = false; // the light side at smaller x (y for a near-horizontal edge)
    double noise_levels = 0.0;
    unsigned seed = 1;
    double offset_pixels = 0.0;
    double bar_width_pixels = 0.0; // a dark bar of this width in a light field instead
    double bend_pixels = 0.0;      // the edge bowed by this much at its middle line
};

// The integral of the normal distribution function: d/dt G(t) = Phi(t).
inline double IntegratedNormal(double t) {
    const double phi = std::exp(-0.5 * t * t) / std::sqrt(2.0 * std::numbers::pi);
    return t * 0.5 * std::erfc(-t / std::numbers::sqrt2) + phi;
}

// The mean over u - 0.5..u + 0.5 of Phi((u' - edge) * cos / sigma), exact along the line.
inline double RisenAcrossPixel(double u, double edge, double cos_angle, double sigma) {
    const double scale = sigma / cos_angle;
    return scale * (IntegratedNormal((u + 0.5 - edge) / scale) -
                    IntegratedNormal((u - 0.5 - edge) / scale));
}

// A width x height single-channel picture, row after row.
inline std::vector<std::uint8_t> RenderEdge(const EdgeScene& scene) {
    const bool vertical = scene.orientation == EdgeOrientation::NearVertical;
    const int lines = vertical ? scene.height : scene.width;
    const int length = vertical ? scene.width : scene.height;
    const double slope = std::tan(scene.angle_degrees * std::numbers::pi / 180.0);
    const double cos_angle = 1.0 / std::sqrt(1.0 + slope * slope);
    const double middle_line = 0.5 * (lines - 1);
    const double middle_u = 0.5 * (length - 1) + scene.offset_pixels;
    const double contrast = scene.light_levels - scene.dark_levels;
    // The lines' own extent is averaged over this many sub-lines.
    constexpr int sub_lines = 16;
    std::mt19937 random(scene.seed);
    std::normal_distribution<double> noise(0.0,
                                           scene.noise_levels > 0.0 ? scene.noise_levels : 1.0);
    std::vector<std::uint8_t> picture(static_cast<std::size_t>(lines) * length);
    for (int l = 0; l < lines; ++l) {
        for (int u = 0; u < length; ++u) {
            double risen = 0.0;
            for (int s = 0; s < sub_lines; ++s) {
                const double at = l - 0.5 + (s + 0.5) / sub_lines - middle_line;
                const double bow = 1.0 - 4.0 * at * at / (lines * lines);
                const double edge = middle_u + slope * at + scene.bend_pixels * bow;
                if (scene.bar_width_pixels > 0.0) {
                    const double half = 0.5 * scene.bar_width_pixels / cos_angle;
                    risen += 1.0 -
                             RisenAcrossPixel(u, edge - half, cos_angle, scene.blur_sigma_pixels) +
                             RisenAcrossPixel(u, edge + half, cos_angle, scene.blur_sigma_pixels);
                } else {
                    risen += RisenAcrossPixel(u, edge, cos_angle, scene.blur_sigma_pixels);
                }
            }
            risen /= sub_lines;
            if (scene.light_first) {
                risen = 1.0 - risen;
            }
            double value = scene.dark_levels + contrast * risen;
            if (scene.noise_levels > 0.0) {
                value += noise(random);
            }
            const auto level =
                static_cast<std::uint8_t>(std::clamp(std::nearbyint(value), 0.0, 255.0));
            const int x = vertical ? u : l;
            const int y = vertical ? l : u;
            picture[static_cast<std::size_t>(y) * scene.width + x] = level;
        }
    }
    return picture;
}

inline EdgeRegion RegionOf(const std::vector<std::uint8_t>& picture, const EdgeScene& scene) {
    return EdgeRegion{picture.data(), scene.width, 1, scene.width, scene.height};
}

// The system's MTF across the edge: the Gaussian blur times the square pixel's aperture, which
// seen across an edge at an angle is two boxes, cos(angle) and sin(angle) wide.
inline double TrueMtf(double blur_sigma_pixels, double angle_degrees,
                      double frequency_cycles_per_pixel) {
    const auto sinc = [](double x) {
        return x == 0.0 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
    };
    const double angle = angle_degrees * std::numbers::pi / 180.0;
    const double f = frequency_cycles_per_pixel;
    const double s = blur_sigma_pixels;
    return std::exp(-2.0 * std::numbers::pi * std::numbers::pi * s * s * f * f) *
           sinc(f * std::cos(angle)) * sinc(f * std::sin(angle));
}

// Where TrueMtf first falls to 0.5, by bisection (it falls steadily up to 1 cycle per pixel).
inline double TrueMtf50(double blur_sigma_pixels, double angle_degrees) {
    double above = 0.0;
    double below = 1.0;
    for (int i = 0; i < 60; ++i) {
        const double mid = 0.5 * (above + below);
        (TrueMtf(blur_sigma_pixels, angle_degrees, mid) < 0.5 ? below : above) = mid;
    }
    return 0.5 * (above + below);
}

} // namespace korvane::testing
