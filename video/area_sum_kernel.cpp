#include "video/area_sum_kernel.h"

// Compiled once for each instruction set Highway targets; the processor's best is chosen at
// run time, so the speed does not hang on the optimisation level or the build machine.
// Not for AVX-512: its three-way de-interleave costs more than the wider sums save, and the
// measurement ran about a fifth slower than with AVX2 on a processor with both.
#define HWY_DISABLED_TARGETS (HWY_AVX3 | HWY_AVX3_DL)
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "video/area_sum_kernel.cpp"
#include <hwy/foreach_target.h> // IWYU pragma: keep

#include <hwy/cache_control.h>
#include <hwy/highway.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

#ifndef KORVANE_AREA_SUM_KERNEL_ONCE
#define KORVANE_AREA_SUM_KERNEL_ONCE
namespace korvane::area_sum_detail {

constexpr int BrightLevel = 225;
constexpr int PrefetchRowsAhead = 2;
constexpr int CacheLineBytes = 64;
// The widest area plus its right-hand neighbour, and room for one vector beyond.
constexpr int RowBufferBytes = 1600 + 1 + 64;

inline void addRow(AreaTotals& totals, const AreaTotals& row) {
    totals.horizontal += row.horizontal;
    totals.vertical += row.vertical;
    totals.level += row.level;
    totals.bright_level += row.bright_level;
    totals.bright_count += row.bright_count;
}

} // namespace korvane::area_sum_detail
#endif

HWY_BEFORE_NAMESPACE();
namespace korvane::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;
using namespace area_sum_detail;

namespace {

// Splits `count` pixels into their blue and green bytes.
void separate(const std::uint8_t* HWY_RESTRICT pixels, int count, std::uint8_t* HWY_RESTRICT blue,
              std::uint8_t* HWY_RESTRICT green) {
    const hn::ScalableTag<std::uint8_t> d8;
    const int lanes = static_cast<int>(hn::Lanes(d8));
    int x = 0;
    for (; x + lanes <= count; x += lanes) {
        hn::Vec<decltype(d8)> b, g, r;
        hn::LoadInterleaved3(d8, pixels + 3 * x, b, g, r);
        hn::StoreU(b, d8, blue + x);
        hn::StoreU(g, d8, green + x);
    }
    for (; x < count; ++x) {
        blue[x] = pixels[3 * x];
        green[x] = pixels[3 * x + 1];
    }
}

template <class D> hn::Vec<D> absoluteDifference(hn::Vec<D> a, hn::Vec<D> b) {
    return hn::Or(hn::SaturatedSub(a, b), hn::SaturatedSub(b, a));
}

// Byte sums eight at a time into 64-bit lanes (one instruction on x86), so no partial sum can
// overflow and nothing is widened lane by lane.
AreaTotals sumRow(const std::uint8_t* HWY_RESTRICT blue, const std::uint8_t* HWY_RESTRICT green,
                  const std::uint8_t* HWY_RESTRICT green_above, int width, bool with_vertical) {
    const hn::ScalableTag<std::uint8_t> d8;
    const hn::Repartition<std::uint64_t, decltype(d8)> d64;
    const int lanes = static_cast<int>(hn::Lanes(d8));
    const auto bright = hn::Set(d8, BrightLevel);
    const auto one = hn::Set(d8, 1);
    auto horizontal = hn::Zero(d64);
    auto level = hn::Zero(d64);
    auto excess = hn::Zero(d64); // the bright bytes less 225 each
    auto count = hn::Zero(d64);
    int x = 0;
    for (; x + lanes <= width; x += lanes) {
        const auto b = hn::LoadU(d8, blue + x);
        const auto right = hn::LoadU(d8, blue + x + 1);
        horizontal = hn::Add(horizontal, hn::SumsOf8(absoluteDifference<decltype(d8)>(b, right)));
        level = hn::Add(level, hn::SumsOf8(b));
        const auto over = hn::SaturatedSub(b, bright);
        excess = hn::Add(excess, hn::SumsOf8(over));
        count = hn::Add(count, hn::SumsOf8(hn::Min(over, one)));
    }
    AreaTotals row;
    row.horizontal = hn::GetLane(hn::SumOfLanes(d64, horizontal));
    row.level = hn::GetLane(hn::SumOfLanes(d64, level));
    row.bright_count = hn::GetLane(hn::SumOfLanes(d64, count));
    row.bright_level = hn::GetLane(hn::SumOfLanes(d64, excess)) + BrightLevel * row.bright_count;
    for (; x < width; ++x) {
        const int b = blue[x];
        const int right = blue[x + 1];
        row.horizontal += static_cast<std::uint64_t>(b > right ? b - right : right - b);
        row.level += static_cast<std::uint64_t>(b);
        if (b > BrightLevel) {
            row.bright_level += static_cast<std::uint64_t>(b);
            ++row.bright_count;
        }
    }
    if (with_vertical) {
        auto vertical = hn::Zero(d64);
        int v = 0;
        for (; v + lanes <= width; v += lanes) {
            vertical =
                hn::Add(vertical, hn::SumsOf8(absoluteDifference<decltype(d8)>(
                                      hn::LoadU(d8, green_above + v), hn::LoadU(d8, green + v))));
        }
        row.vertical = hn::GetLane(hn::SumOfLanes(d64, vertical));
        for (; v < width; ++v) {
            const int upper = green_above[v];
            const int lower = green[v];
            row.vertical +=
                static_cast<std::uint64_t>(upper > lower ? upper - lower : lower - upper);
        }
    }
    return row;
}

} // namespace

AreaTotals SumAreaRowsVector(const std::uint8_t* above, std::ptrdiff_t stride_bytes, int width,
                             int height) {
    HWY_ALIGN std::uint8_t blue[RowBufferBytes];
    HWY_ALIGN std::uint8_t greens[2][RowBufferBytes];
    std::uint8_t* green_above = greens[0];
    std::uint8_t* green = greens[1];
    AreaTotals totals;
    separate(above, width, blue, green_above);
    const int row_bytes = 3 * (width + 1);
    for (int row = 1; row <= height; ++row) {
        // A frame just out of the camera may be in memory, not in the caches: the rows a little
        // ahead are asked for now, so the row's start does not wait for the memory.
        if (row + PrefetchRowsAhead <= height) {
            const std::uint8_t* ahead = above + (row + PrefetchRowsAhead) * stride_bytes;
            for (int at = 0; at < row_bytes; at += CacheLineBytes) {
                hwy::Prefetch(ahead + at);
            }
        }
        separate(above + row * stride_bytes, width + 1, blue, green);
        // Vertical pairs end with the last-but-one row and its successor.
        addRow(totals, sumRow(blue, green, green_above, width, row < height));
        std::swap(green_above, green);
    }
    return totals;
}

} // namespace korvane::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace korvane {

HWY_EXPORT(SumAreaRowsVector);

std::int64_t AreaSumTargets() {
    return HWY_TARGETS;
}

AreaTotals SumAreaRows(const std::uint8_t* above, std::ptrdiff_t stride_bytes, int width,
                       int height) {
    return HWY_DYNAMIC_DISPATCH(SumAreaRowsVector)(above, stride_bytes, width, height);
}

AreaTotals SumAreaRowsScalar(const std::uint8_t* above, std::ptrdiff_t stride_bytes, int width,
                             int height) {
    using area_sum_detail::BrightLevel;
    AreaTotals totals;
    for (int row = 1; row <= height; ++row) {
        const std::uint8_t* pixels = above + row * stride_bytes;
        const std::uint8_t* upper = pixels - stride_bytes;
        for (int x = 0; x < width; ++x) {
            const int b = pixels[3 * x];
            const int right = pixels[3 * x + 3];
            totals.horizontal += static_cast<std::uint64_t>(std::abs(b - right));
            totals.level += static_cast<std::uint64_t>(b);
            if (b > BrightLevel) {
                totals.bright_level += static_cast<std::uint64_t>(b);
                ++totals.bright_count;
            }
            if (row < height) {
                totals.vertical +=
                    static_cast<std::uint64_t>(std::abs(upper[3 * x + 1] - pixels[3 * x + 1]));
            }
        }
    }
    return totals;
}

} // namespace korvane
#endif
