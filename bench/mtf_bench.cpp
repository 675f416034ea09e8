/*
 * Times the product's slanted-edge MTF50 against a plain double-precision reference on one
 * synthetic region, and the area MTF on one simulated camera picture. BM_SlantedEdge takes either
 * measure as a function pointer and reports its MTF50 beside the true value. BM_AreaMtf captures a
 * single frame through the simulated camera's frame handler before timing, then measures a fixed
 * area of that copy on each iteration.
 */
#include "focus/area_mtf.h"
#include "focus/slanted_edge_mtf.h"
#include "sim/simulated_camera.h"
#include "tests/focus/synthetic_edge.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <optional>
#include <utility>
#include <vector>

namespace korvane {
namespace {

// A 100 x 200 region round a 5 degree edge blurred by 1 pixel, with 2 levels of noise, as the
// operator draws it over a slanted-edge target.
testing::EdgeScene BenchScene() {
    testing::EdgeScene scene;
    scene.angle_degrees = 5.0;
    scene.blur_sigma_pixels = 1.0;
    scene.noise_levels = 2.0;
    return scene;
}

// The same method written the plain way, without the refusals: every pixel in doubles, the
// samples sorted by their distance from the edge and binned in that order, and a full discrete
// Fourier transform of the line spread zero-padded to 0.01 cycle per pixel steps. Its MTF50 is
// read off the sampled curve.
double ReferenceMtf50(const EdgeRegion& region) {
    int lines = region.height;
    int length = region.width;
    std::vector<double> rows(static_cast<std::size_t>(lines) * length);
    // Summed absolute differences along and across the rows decide which way the edge runs.
    double across_columns = 0.0;
    double across_rows = 0.0;
    for (int y = 0; y < lines; ++y) {
        for (int x = 0; x < length; ++x) {
            rows[static_cast<std::size_t>(y) * length + x] =
                region.first[y * region.row_stride_bytes + x * region.pixel_step_bytes];
        }
    }
    const auto at = [&](int y, int x) { return rows[static_cast<std::size_t>(y) * length + x]; };
    for (int y = 0; y + 1 < lines; ++y) {
        for (int x = 0; x + 1 < length; ++x) {
            across_columns += std::abs(at(y, x + 1) - at(y, x));
            across_rows += std::abs(at(y + 1, x) - at(y, x));
        }
    }
    std::vector<double> image = rows;
    // Larger change between rows means the edge lies along the rows, so the image is transposed:
    // columns become lines, and from here on the edge crosses every line along u.
    if (across_rows > across_columns) {
        for (int y = 0; y < lines; ++y) {
            for (int x = 0; x < length; ++x) {
                image[static_cast<std::size_t>(x) * lines + y] = at(y, x);
            }
        }
        std::swap(lines, length);
    }
    const auto pixel = [&](int l, int u) {
        return image[static_cast<std::size_t>(l) * length + u];
    };

    std::vector<double> sorted = image;
    std::sort(sorted.begin(), sorted.end());
    // The 5th and 95th percentiles give first dark and light levels that a few outliers do not
    // move; e.g. 20,000 pixels give indices 1000 and 19000.
    double dark = sorted[sorted.size() / 20];
    double light = sorted[sorted.size() * 19 / 20];
    // Whether the edge rises along a line is judged from the first line's two end pixels.
    const bool rising = pixel(0, 0) < pixel(0, length - 1);

    // Least-squares line through (l, positions[l]) for every line, so that position = offset +
    // slope * l.
    const auto fit = [&](const std::vector<double>& positions, double& offset, double& slope) {
        double n = 0, sl = 0, sp = 0, sll = 0, slp = 0;
        for (int l = 0; l < lines; ++l) {
            n += 1;
            sl += l;
            sp += positions[static_cast<std::size_t>(l)];
            sll += double(l) * l;
            slp += l * positions[static_cast<std::size_t>(l)];
        }
        slope = (n * slp - sl * sp) / (n * sll - sl * sl);
        offset = (sp - slope * sl) / n;
    };

    std::vector<double> positions(static_cast<std::size_t>(lines));
    const double middle = 0.5 * (dark + light);
    for (int l = 0; l < lines; ++l) {
        for (int u = 0; u + 1 < length; ++u) {
            const double a = pixel(l, u);
            const double b = pixel(l, u + 1);
            // The first neighbouring pair that straddles the mid level gives the crossing by
            // linear interpolation; a line with no such pair keeps position 0.
            if ((a - middle) * (b - middle) <= 0.0 && a != b) {
                positions[static_cast<std::size_t>(l)] = u + (middle - a) / (b - a);
                break;
            }
        }
    }
    double offset = 0.0;
    double slope = 0.0;
    fit(positions, offset, slope);

    // The levels are estimated again from pixels more than 10 pixels from the fitted edge,
    // averaged on each side of it.
    double dark_sum = 0, light_sum = 0, dark_n = 0, light_n = 0;
    for (int l = 0; l < lines; ++l) {
        for (int u = 0; u < length; ++u) {
            const double d = u - (offset + slope * l);
            if (std::abs(d) > 10.0) {
                const bool on_light = (d > 0) == rising;
                (on_light ? light_sum : dark_sum) += pixel(l, u);
                (on_light ? light_n : dark_n) += 1;
            }
        }
    }
    dark = dark_sum / dark_n;
    light = light_sum / light_n;
    for (int l = 0; l < lines; ++l) {
        const int centre = static_cast<int>(std::lround(offset + slope * l));
        double not_yet = 0.0;
        // Over 17 pixels round the rounded centre, the summed not-yet-risen share locates the
        // step. A sharp step at p leaves p - (centre - 8.5) unrisen, so a step exactly at centre
        // gives 8.5.
        for (int u = centre - 8; u <= centre + 8; ++u) {
            const double risen = (pixel(l, u) - dark) / (light - dark);
            not_yet += rising ? 1.0 - risen : risen;
        }
        positions[static_cast<std::size_t>(l)] = centre - 8 - 0.5 + not_yet;
    }
    // The line refitted from these area-based positions replaces the one fitted to the crossings.
    fit(positions, offset, slope);

    constexpr double half_width_pixels = 20.0;
    // Multiplying by the cosine turns distance along a line into distance normal to the edge; at 5
    // degrees the slope is about 0.087 and the cosine about 0.996.
    const double cos_angle = 1.0 / std::sqrt(1.0 + slope * slope);
    std::vector<std::pair<double, double>> samples;
    for (int l = 0; l < lines; ++l) {
        for (int u = 0; u < length; ++u) {
            const double d = (u - (offset + slope * l)) * cos_angle;
            if (std::abs(d) < half_width_pixels) {
                // Falling edges are negated so the spread always rises.
                samples.emplace_back(d, rising ? pixel(l, u) : -pixel(l, u));
            }
        }
    }
    std::sort(samples.begin(), samples.end());
    // Quarter-pixel bins over plus or minus 20 pixels make 160 bins; d = -19.9 lands in bin 0 and
    // d = 0 in bin 80.
    const int bins = static_cast<int>(2 * half_width_pixels * 4);
    std::vector<double> edge_spread(static_cast<std::size_t>(bins), 0.0);
    std::vector<double> counts(static_cast<std::size_t>(bins), 0.0);
    for (const auto& [d, v] : samples) {
        const int k =
            std::clamp(static_cast<int>(std::floor((d + half_width_pixels) * 4)), 0, bins - 1);
        edge_spread[static_cast<std::size_t>(k)] += v;
        counts[static_cast<std::size_t>(k)] += 1;
    }
    for (int k = 0; k < bins; ++k) {
        edge_spread[static_cast<std::size_t>(k)] /= counts[static_cast<std::size_t>(k)];
    }

    std::vector<double> line_spread(static_cast<std::size_t>(bins), 0.0);
    double weight = 0.0;
    double moment = 0.0;
    // A central difference gives the line spread, and the two end bins stay 0; weight and moment
    // give its centroid in bins.
    for (int k = 1; k + 1 < bins; ++k) {
        const double v = 0.5 * (edge_spread[static_cast<std::size_t>(k + 1)] -
                                edge_spread[static_cast<std::size_t>(k - 1)]);
        line_spread[static_cast<std::size_t>(k)] = v;
        weight += v;
        moment += v * k;
    }
    const double centre = moment / weight;
    // reach is the distance from the centroid to the nearer end, so the window ends inside the
    // bins.
    const double reach = std::min(centre, bins - 1 - centre);
    for (int k = 0; k < bins; ++k) {
        const double a = std::abs(k - centre) / reach;
        // Flat out to half the reach, then a cosine taper to zero at the reach; e.g. with centroid
        // 80 and reach 79, bin 140 (a about 0.76) is weighted about 0.47.
        const double w = a <= 0.5   ? 1.0
                         : a >= 1.0 ? 0.0
                                    : 0.5 * (1.0 + std::cos(2.0 * std::numbers::pi * (a - 0.5)));
        line_spread[static_cast<std::size_t>(k)] *= w;
    }

    constexpr int padded = 400; // 1 / (400 bins of a quarter pixel) = 0.01 cycles per pixel
    // Padding from 160 to 400 bins only refines the frequency step; the transform below is direct,
    // 160,000 terms.
    line_spread.resize(padded, 0.0);
    std::vector<double> modulation(padded);
    for (int j = 0; j < padded; ++j) {
        std::complex<double> sum = 0.0;
        for (int k = 0; k < padded; ++k) {
            sum += line_spread[static_cast<std::size_t>(k)] *
                   std::polar(1.0, -2.0 * std::numbers::pi * j * k / padded);
        }
        modulation[static_cast<std::size_t>(j)] = std::abs(sum);
    }
    const auto sinc = [](double x) {
        return x == 0.0 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
    };
    double previous = 1.0;
    for (int j = 1; j <= 50; ++j) {
        const double f = j * 0.01;
        // Dividing by the zero-frequency value normalises the curve. sinc(0.5 f) undoes the
        // central difference over half a pixel and sinc(0.25 f) undoes the quarter-pixel bin
        // width.
        const double m = modulation[static_cast<std::size_t>(j)] / modulation[0] /
                         (sinc(0.5 * f) * sinc(0.25 * f));
        // The first step below one half is interpolated against the step before it; e.g. 0.6 at
        // 0.20 and 0.4 at 0.21 gives 0.205.
        if (m < 0.5) {
            return f - 0.01 * (0.5 - m) / (previous - m);
        }
        previous = m;
    }
    // A curve still at or above one half at 0.5 cycles per pixel reports 0.5.
    return 0.5;
}

double ProductMtf50(const EdgeRegion& region) {
    // A refused measurement reports 0.
    return MeasureSlantedEdgeMtf(region).mtf50_cycles_per_pixel.value_or(0.0);
}

// One 100 x 200 region measured by `measure`; both report their MTF50 beside the true one, so
// the run shows they agree.
void BM_SlantedEdge(benchmark::State& state, double (*measure)(const EdgeRegion&)) {
    const testing::EdgeScene scene = BenchScene();
    const auto picture = testing::RenderEdge(scene);
    const EdgeRegion region = testing::RegionOf(picture, scene);
    double mtf50 = 0.0;
    for (auto _ : state) {
        // Only the last iteration's result survives for the counters.
        mtf50 = measure(region);
        benchmark::DoNotOptimize(mtf50);
    }
    state.counters["mtf50_cycles_per_pixel"] = mtf50;
    state.counters["true_mtf50_cycles_per_pixel"] =
        testing::TrueMtf50(scene.blur_sigma_pixels, scene.angle_degrees);
}
BENCHMARK_CAPTURE(BM_SlantedEdge, Mtf, ProductMtf50)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SlantedEdge, MtfReference, ReferenceMtf50)->Unit(benchmark::kMicrosecond);

// What the MTF mode adds to each measured picture: a measure area of 500 x 500 pixels over a
// corner of a square of the simulated slanted-edge chart (its bottom-right corner at about
// (718, 741)), 200 counts from focus with the simulator's noise, both edges found and measured.
// Counter: the share of a core this takes at the program's 7 pictures a second.
void BM_AreaMtf(benchmark::State& state) {
    constexpr int AreaLeft = 470;
    constexpr int AreaTop = 490;
    constexpr int AreaSide = 500;
    constexpr double PicturesPerSecond = 7.0;
    SimulatedLens lens;
    lens.noise_levels = 2.0;
    // The position callback holds the lens 200 counts from best focus for every frame.
    const int position = lens.best_focus_position + 200;
    SimulatedCamera camera([position] { return position; }, lens, FramePacing::ByCaller);
    camera.setChart(SimulatedChart::SlantedEdges);
    std::vector<std::uint8_t> frame;
    std::ptrdiff_t stride_bytes = 0;
    // The handler copies the rows and keeps the stride, so the area below reads from a buffer
    // owned here.
    camera.setFrameHandler([&](const FrameView& view) {
        frame.assign(view.bgr,
                     view.bgr + static_cast<std::ptrdiff_t>(view.height) * view.stride_bytes);
        stride_bytes = view.stride_bytes;
    });
    camera.deliverFrame();
    // The +1 starts at each pixel's second byte, green in blue-green-red order, with 3 bytes from
    // one pixel to the next; AreaLeft and AreaTop are the area's top-left corner.
    const EdgeRegion area{frame.data() + AreaTop * stride_bytes + 3 * AreaLeft + 1, stride_bytes, 3,
                          AreaSide, AreaSide};
    std::optional<double> mtf50;
    for (auto _ : state) {
        const AreaMtf measured = MeasureAreaMtf(area);
        mtf50 =
            measured.vertical_edge ? measured.vertical_edge->mtf50_cycles_per_pixel : std::nullopt;
        benchmark::DoNotOptimize(mtf50);
    }
    if (!mtf50) {
        state.SkipWithError("the near-vertical edge was not measured");
        return;
    }
    // Seconds a picture times pictures a second, in percent: the inverse of a rate.
    state.counters["percent_of_core_at_7_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) / (100.0 * PicturesPerSecond),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AreaMtf)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace korvane
