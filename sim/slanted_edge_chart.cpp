#include "sim/slanted_edge_chart.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace korvane {

namespace {

constexpr int SamplesPerSide = 16;          // a pixel's area sampled 16 x 16 near an edge
constexpr double KernelReachInSigmas = 4.0; // the spot is drawn this far out
constexpr double SharpSigmaPx = 1e-3;       // below this the spot is a point

double turnRadians() {
    return SlantedEdgeChart::turn_degrees * std::numbers::pi / 180.0;
}

// The spot's weights from -reach to +reach pixels, summing to one; a single 1 when sharp.
std::vector<double> gaussianKernel(double sigma_px) {
    const double sigma = std::min(sigma_px, SlantedEdgeChart::max_sigma_px);
    if (!(sigma > SharpSigmaPx)) {
        return {1.0};
    }
    const int reach = static_cast<int>(std::ceil(KernelReachInSigmas * sigma));
    std::vector<double> weights(static_cast<std::size_t>(2 * reach + 1));
    double total = 0.0;
    for (int k = -reach; k <= reach; ++k) {
        const double w = std::exp(-0.5 * (k / sigma) * (k / sigma));
        weights[static_cast<std::size_t>(k + reach)] = w;
        total += w;
    }
    for (double& w : weights) {
        w /= total;
    }
    return weights;
}

// The response of the spot's kernel to a frequency along its own axis: the kernel is
// symmetric, so its transform is real and may be negative.
double kernelResponse(const std::vector<double>& weights, double frequency) {
    const int reach = static_cast<int>(weights.size() / 2);
    double sum = 0.0;
    for (int k = -reach; k <= reach; ++k) {
        sum += weights[static_cast<std::size_t>(k + reach)] *
               std::cos(2.0 * std::numbers::pi * frequency * k);
    }
    return sum;
}

// The response of one pixel's area as sampled: SamplesPerSide points spread evenly across it.
double apertureResponse(double frequency) {
    const double x = std::numbers::pi * frequency;
    if (std::abs(x) < 1e-12) {
        return 1.0;
    }
    return std::sin(x) / (SamplesPerSide * std::sin(x / SamplesPerSide));
}

// The share of the pixel whose top-left corner is (x, y) inside the square centred on
// (centre_x, centre_y).
double coverage(int x, int y, double centre_x, double centre_y, double cos_t, double sin_t) {
    const double half_side = SlantedEdgeChart::square_side_px / 2.0;
    const auto inside = [&](double px, double py) {
        const double dx = px - centre_x;
        const double dy = py - centre_y;
        const double u = dx * cos_t + dy * sin_t;
        const double v = -dx * sin_t + dy * cos_t;
        return std::max(std::abs(u), std::abs(v)) - half_side;
    };
    // A pixel's half diagonal is under one pixel: a centre further than that from the border
    // is wholly in or out.
    const double at_centre = inside(x + 0.5, y + 0.5);
    if (at_centre < -1.0) {
        return 1.0;
    }
    if (at_centre > 1.0) {
        return 0.0;
    }
    int hits = 0;
    for (int j = 0; j < SamplesPerSide; ++j) {
        for (int i = 0; i < SamplesPerSide; ++i) {
            if (inside(x + (i + 0.5) / SamplesPerSide, y + (j + 0.5) / SamplesPerSide) <= 0.0) {
                ++hits;
            }
        }
    }
    return static_cast<double>(hits) / (SamplesPerSide * SamplesPerSide);
}

} // namespace

double SlantedEdgeChart::squareCentreX(int column) {
    return square_period_px / 2.0 + static_cast<double>(column) * square_period_px;
}

double SlantedEdgeChart::squareCentreY(int row) {
    return square_period_px / 2.0 + static_cast<double>(row) * square_period_px;
}

SlantedEdgeChart::SlantedEdgeChart(int width, int height)
    : width_(width), height_(height),
      sharp_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)),
      columns_(sharp_.size()), row_sum_(static_cast<std::size_t>(width)) {
    const double cos_t = std::cos(turnRadians());
    const double sin_t = std::sin(turnRadians());
    for (int y = 0; y < height_; ++y) {
        const double centre_y = squareCentreY(y / square_period_px);
        for (int x = 0; x < width_; ++x) {
            const double share =
                coverage(x, y, squareCentreX(x / square_period_px), centre_y, cos_t, sin_t);
            sharp_[static_cast<std::size_t>(y) * width_ + x] =
                static_cast<float>(light_level - share * (light_level - dark_level));
        }
    }
}

void SlantedEdgeChart::render(double sigma_along_rows_px, double sigma_down_columns_px,
                              std::uint8_t* bgr) {
    const auto width = static_cast<std::size_t>(width_);
    // Down the columns: every row of the result is a weighted sum of whole rows, the border
    // rows repeated outward.
    const std::vector<double> down = gaussianKernel(sigma_down_columns_px);
    const int down_reach = static_cast<int>(down.size() / 2);
    for (int y = 0; y < height_; ++y) {
        float* out = columns_.data() + static_cast<std::size_t>(y) * width;
        std::fill(out, out + width, 0.0f);
        for (int k = -down_reach; k <= down_reach; ++k) {
            const auto weight = static_cast<float>(down[static_cast<std::size_t>(k + down_reach)]);
            const float* in =
                sharp_.data() + static_cast<std::size_t>(std::clamp(y + k, 0, height_ - 1)) * width;
            for (std::size_t x = 0; x < width; ++x) {
                out[x] += weight * in[x];
            }
        }
    }
    // Along the rows, through a row padded with its border pixels.
    kernel_.clear();
    for (double w : gaussianKernel(sigma_along_rows_px)) {
        kernel_.push_back(static_cast<float>(w));
    }
    const int reach = static_cast<int>(kernel_.size() / 2);
    padded_.resize(width + 2 * static_cast<std::size_t>(reach));
    for (int y = 0; y < height_; ++y) {
        const float* row = columns_.data() + static_cast<std::size_t>(y) * width;
        std::fill(padded_.begin(), padded_.begin() + reach, row[0]);
        std::copy(row, row + width, padded_.begin() + reach);
        std::fill(padded_.end() - reach, padded_.end(), row[width - 1]);
        std::fill(row_sum_.begin(), row_sum_.end(), 0.0f);
        for (std::size_t k = 0; k < kernel_.size(); ++k) {
            const float weight = kernel_[k];
            const float* in = padded_.data() + k;
            for (std::size_t x = 0; x < width; ++x) {
                row_sum_[x] += weight * in[x];
            }
        }
        std::uint8_t* out = bgr + static_cast<std::size_t>(y) * width * 3;
        for (std::size_t x = 0; x < width; ++x) {
            const auto level =
                static_cast<std::uint8_t>(std::clamp(row_sum_[x] + 0.5f, 0.0f, 255.0f));
            out[3 * x] = out[3 * x + 1] = out[3 * x + 2] = level;
        }
    }
}

double SlantedEdgeChart::TrueEdgeMtf(double frequency_cycles_per_pixel, EdgeRun run,
                                     double sigma_along_rows_px, double sigma_down_columns_px) {
    // Across a near-vertical edge a frequency f is f cos t along the rows and f sin t down the
    // columns; across a near-horizontal edge the other way round.
    const double along = frequency_cycles_per_pixel * std::cos(turnRadians());
    const double aside = frequency_cycles_per_pixel * std::sin(turnRadians());
    const double along_rows = run == EdgeRun::NearVertical ? along : aside;
    const double down_columns = run == EdgeRun::NearVertical ? aside : along;
    return std::abs(apertureResponse(along_rows) * apertureResponse(down_columns) *
                    kernelResponse(gaussianKernel(sigma_along_rows_px), along_rows) *
                    kernelResponse(gaussianKernel(sigma_down_columns_px), down_columns));
}

double SlantedEdgeChart::TrueEdgeMtf50(EdgeRun run, double sigma_along_rows_px,
                                       double sigma_down_columns_px) {
    const auto above_half = [&](double f) {
        return TrueEdgeMtf(f, run, sigma_along_rows_px, sigma_down_columns_px) > 0.5;
    };
    constexpr double Step = 0.001;
    double low = 0.0;
    while (low + Step <= 0.5 && above_half(low + Step)) {
        low += Step;
    }
    if (low + Step > 0.5) {
        return 0.5;
    }
    double high = low + Step;
    for (int i = 0; i < 40; ++i) {
        const double middle = 0.5 * (low + high);
        (above_half(middle) ? low : high) = middle;
    }
    return 0.5 * (low + high);
}

} // namespace korvane
