#include "video/axis_contrast.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <vector>

namespace korvane {

namespace {

constexpr int Blue = 0;
constexpr int Green = 1;
constexpr double full_weight = 1024.0;

// The start of strip `k` of `count` equal strips over `length` pixels from `first`.
int stripStart(int first, int length, int count, int k) {
    return first + static_cast<int>(static_cast<long>(length) * k / count);
}

int stripCount(int length) {
    return (length + axis_strip_px - 1) / axis_strip_px;
}

// Each pixel's weight by its place in its strip: whole over the middle half, falling smoothly to
// nothing over the outer quarter at either end (a Tukey window). Blur carries a little of the
// picture over a strip's ends, and what it carries there then weighs little; a window tapered
// over the whole strip would leave fewer pixels to average the noise.
std::vector<std::int64_t> stripWeights(int length, int count) {
    constexpr double taper_share = 0.25;
    std::vector<std::int64_t> weights(static_cast<std::size_t>(length));
    for (int k = 0; k < count; ++k) {
        const int from = stripStart(0, length, count, k);
        const int to = stripStart(0, length, count, k + 1);
        for (int i = from; i < to; ++i) {
            const double place = (i - from + 0.5) / (to - from);
            const double end = std::min(place, 1.0 - place);
            const double s =
                end >= taper_share ? 1.0 : std::sin(std::numbers::pi / 2 * end / taper_share);
            weights[static_cast<std::size_t>(i)] = std::llround(full_weight * s * s);
        }
    }
    return weights;
}

} // namespace

AxisContrasts MeasureAxisContrasts(const FrameView& frame, const MeasureArea& area) {
    const int left = std::max(area.left, 0);
    const int top = std::max(area.top, 0);
    const int width = std::min(area.left + area.width, frame.width) - left;
    const int height = std::min(area.top + area.height, frame.height) - top;
    if (width < 2 || height < 2) {
        return {};
    }
    // The right-hand neighbour and the row above take part where the frame has them.
    const int columns = std::min(width + 1, frame.width - left);
    const int first_row = std::max(top - 1, 0);

    std::int64_t horizontal = 0;
    std::int64_t vertical = 0;
    std::vector<std::int64_t> column_sums(static_cast<std::size_t>(columns), 0);
    const int row_strips = stripCount(height);
    const int column_strips = stripCount(width);
    std::vector<std::int64_t> last_row_sums(static_cast<std::size_t>(column_strips), 0);
    const std::vector<std::int64_t> column_weights = stripWeights(width, column_strips);
    const std::vector<std::int64_t> row_weights = stripWeights(height, row_strips);
    int row_strip = 0;
    for (int y = first_row; y < top + height; ++y) {
        const std::uint8_t* row = frame.row(y) + 3 * left;
        for (int k = 0; k < column_strips; ++k) {
            const int from = stripStart(0, width, column_strips, k);
            const int to = stripStart(0, width, column_strips, k + 1);
            std::int64_t sum = 0;
            for (int x = from; x < to; ++x) {
                sum += column_weights[static_cast<std::size_t>(x)] * row[3 * x + Green];
            }
            if (y > first_row) {
                vertical += std::llabs(sum - last_row_sums[static_cast<std::size_t>(k)]);
            }
            last_row_sums[static_cast<std::size_t>(k)] = sum;
        }
        if (y < top) {
            continue;
        }
        const std::int64_t weight = row_weights[static_cast<std::size_t>(y - top)];
        for (int x = 0; x < columns; ++x) {
            column_sums[static_cast<std::size_t>(x)] += weight * row[3 * x + Blue];
        }
        if (y + 1 == stripStart(top, height, row_strips, row_strip + 1)) {
            for (int x = 0; x + 1 < columns; ++x) {
                horizontal += std::llabs(column_sums[static_cast<std::size_t>(x) + 1] -
                                         column_sums[static_cast<std::size_t>(x)]);
            }
            std::fill(column_sums.begin(), column_sums.end(), 0);
            ++row_strip;
        }
    }
    const double weighted_pixels = static_cast<double>(width) * height * full_weight;
    return {static_cast<double>(horizontal) / weighted_pixels,
            static_cast<double>(vertical) / weighted_pixels};
}

} // namespace korvane
