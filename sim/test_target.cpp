#include "sim/test_target.h"

#include <algorithm>
#include <array>

namespace korvane {

namespace {

// Where a pixel falls along one axis of the chart's grid of cells.
struct CellSpan {
    int index = 0;  // which cell along the axis
    int offset = 0; // pixels from the start of the cell
    int size = 0;   // the cell's width or height
};

// Cell sizes repeat along each axis. None exceeds 64 px, so every stretch of 100 px crosses
// at least one cell border and a focus measure sees edges wherever it looks.
std::vector<CellSpan> cellSpans(int length_px) {
    constexpr std::array<int, 7> cell_sizes_px{40, 56, 32, 48, 24, 64, 36};
    std::vector<CellSpan> spans(static_cast<std::size_t>(length_px));
    CellSpan span{0, 0, cell_sizes_px[0]};
    for (auto& slot : spans) {
        if (span.offset == span.size) {
            ++span.index;
            span.offset = 0;
            span.size = cell_sizes_px[static_cast<std::size_t>(span.index) % cell_sizes_px.size()];
        }
        slot = span;
        ++span.offset;
    }
    return spans;
}

enum class Detail { vertical_bars, horizontal_bars, checks, plain };

// Grey level of one pixel. Cells alternate bright and dark like a checkerboard, so every
// cell border is an edge of at least 65 levels in both directions. The middle half of most
// cells carries bars or checks 1..6 px wide, fine enough to fade at the first pixels of blur.
std::uint8_t chartLevel(const CellSpan& column, const CellSpan& row) {
    constexpr std::array<int, 4> bright_levels{175, 205, 235, 250};
    constexpr std::array<int, 4> dark_levels{20, 50, 80, 110};
    constexpr std::array<int, 5> detail_widths_px{1, 2, 3, 4, 6};
    constexpr int detail_step = 110;

    const bool bright = (column.index + row.index) % 2 == 0;
    const auto tone = static_cast<std::size_t>((column.index / 2 + row.index) % 4);
    const int level = bright ? bright_levels[tone] : dark_levels[tone];

    const bool inside = column.offset >= column.size / 4 &&
                        column.offset < column.size - column.size / 4 &&
                        row.offset >= row.size / 4 && row.offset < row.size - row.size / 4;
    if (!inside) {
        return static_cast<std::uint8_t>(level);
    }
    const int width_px = detail_widths_px[static_cast<std::size_t>(
        (column.index + 3 * row.index) % static_cast<int>(detail_widths_px.size()))];
    const int x = (column.offset - column.size / 4) / width_px;
    const int y = (row.offset - row.size / 4) / width_px;
    bool marked = false;
    switch (static_cast<Detail>((3 * column.index + row.index) % 4)) {
    case Detail::vertical_bars:
        marked = x % 2 == 1;
        break;
    case Detail::horizontal_bars:
        marked = y % 2 == 1;
        break;
    case Detail::checks:
        marked = (x + y) % 2 == 1;
        break;
    case Detail::plain:
        break;
    }
    if (!marked) {
        return static_cast<std::uint8_t>(level);
    }
    return static_cast<std::uint8_t>(bright ? level - detail_step : level + detail_step);
}

} // namespace

TestTarget::TestTarget(int width, int height)
    : width_(width), height_(height),
      sharp_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    const std::vector<CellSpan> columns = cellSpans(width_);
    const std::vector<CellSpan> rows = cellSpans(height_);
    std::uint8_t* out = sharp_.data();
    for (const CellSpan& row : rows) {
        for (const CellSpan& column : columns) {
            *out++ = chartLevel(column, row);
        }
    }
}

void TestTarget::render(int horizontal_radius, int vertical_radius, std::uint8_t* bgr) {
    const long pixels = static_cast<long>(width_) * height_;
    if (horizontal_radius <= 0 && vertical_radius <= 0) {
        for (long i = 0; i < pixels; ++i) {
            bgr[3 * i] = bgr[3 * i + 1] = bgr[3 * i + 2] = sharp_[static_cast<std::size_t>(i)];
        }
        return;
    }

    // A box blur done as two running-sum passes, rows then columns, so its cost does not
    // depend on the radius. The picture's border pixels repeat outward.
    blurred_.resize(static_cast<std::size_t>(pixels));
    row_sums_.resize(static_cast<std::size_t>(width_));
    const int last_x = width_ - 1;
    const int last_y = height_ - 1;

    int r = std::max(horizontal_radius, 0);
    auto box = static_cast<std::uint32_t>(2 * r + 1);
    std::uint32_t half_box = box / 2;
    for (int y = 0; y < height_; ++y) {
        const std::uint8_t* src = sharp_.data() + static_cast<long>(y) * width_;
        std::uint8_t* dst = blurred_.data() + static_cast<long>(y) * width_;
        std::uint32_t sum = 0;
        for (int i = -r; i <= r; ++i) {
            sum += src[std::clamp(i, 0, last_x)];
        }
        for (int x = 0; x < width_; ++x) {
            dst[x] = static_cast<std::uint8_t>((sum + half_box) / box);
            sum += src[std::min(x + r + 1, last_x)];
            sum -= src[std::max(x - r, 0)];
        }
    }

    // row_sums_ holds, per column, the sum over the window of rows around the current one.
    r = std::max(vertical_radius, 0);
    box = static_cast<std::uint32_t>(2 * r + 1);
    half_box = box / 2;
    std::uint32_t* sums = row_sums_.data();
    std::fill(row_sums_.begin(), row_sums_.end(), 0U);
    for (int i = -r; i <= r; ++i) {
        const std::uint8_t* src =
            blurred_.data() + static_cast<long>(std::clamp(i, 0, last_y)) * width_;
        for (int x = 0; x < width_; ++x) {
            sums[x] += src[x];
        }
    }
    for (int y = 0; y < height_; ++y) {
        std::uint8_t* out = bgr + static_cast<long>(y) * width_ * 3;
        const std::uint8_t* entering =
            blurred_.data() + static_cast<long>(std::min(y + r + 1, last_y)) * width_;
        const std::uint8_t* leaving =
            blurred_.data() + static_cast<long>(std::max(y - r, 0)) * width_;
        for (int x = 0; x < width_; ++x) {
            const auto level = static_cast<std::uint8_t>((sums[x] + half_box) / box);
            out[3 * x] = out[3 * x + 1] = out[3 * x + 2] = level;
            sums[x] += entering[x];
            sums[x] -= leaving[x];
        }
    }
}

} // namespace korvane
