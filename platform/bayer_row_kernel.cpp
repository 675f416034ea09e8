#include "platform/bayer_row_kernel.h"

// Compiled once for each instruction set Highway targets; the best is chosen at run time.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "platform/bayer_row_kernel.cpp"
#include <hwy/foreach_target.h> // IWYU pragma: keep

#include "platform/column_runs-inl.h"
#include <hwy/highway.h>

#include <algorithm>

#ifndef KORVANE_BAYER_ROW_KERNEL_ONCE
#define KORVANE_BAYER_ROW_KERNEL_ONCE
namespace korvane::bayer_row_detail {

// One source row of the mosaic with its neighbours.
struct BayerRow {
    const std::uint8_t* above = nullptr; // none on the picture's top edge
    const std::uint8_t* row = nullptr;
    const std::uint8_t* below = nullptr; // none on the bottom edge
    int width = 0;
    int y = 0;
    std::array<int, 4> sites{};
};

inline BayerRow rowOf(const BayerPlane& plane, int y) {
    BayerRow r;
    r.row = plane.bytes + static_cast<long>(y) * plane.stride_bytes;
    r.above = y > 0 ? r.row - plane.stride_bytes : nullptr;
    r.below = y < plane.height - 1 ? r.row + plane.stride_bytes : nullptr;
    r.width = plane.width;
    r.y = y;
    r.sites = plane.sites;
    return r;
}

inline int siteOf(const BayerRow& r, int x, int y) {
    return r.sites[(y & 1) * 2 + (x & 1)];
}

// Inside the picture a pixel's neighbours follow from its site.
inline void innerPixel(const BayerRow& r, int x, std::uint8_t* out) {
    const int own = siteOf(r, x, r.y);
    out[own] = r.row[x];
    const int left_right = r.row[x - 1] + r.row[x + 1];
    const int up_down = r.above[x] + r.below[x];
    if (own == 1) {
        out[siteOf(r, x + 1, r.y)] = static_cast<std::uint8_t>((left_right + 1) / 2);
        out[siteOf(r, x, r.y + 1)] = static_cast<std::uint8_t>((up_down + 1) / 2);
        return;
    }
    const int corners = r.above[x - 1] + r.above[x + 1] + r.below[x - 1] + r.below[x + 1];
    out[1] = static_cast<std::uint8_t>((left_right + up_down + 2) / 4);
    out[2 - own] = static_cast<std::uint8_t>((corners + 2) / 4);
}

// Along the edge only the neighbours within the picture count.
inline void edgePixel(const BayerRow& r, int x, std::uint8_t* out) {
    std::array<int, 3> sum{};
    std::array<int, 3> count{};
    const std::uint8_t* const lines[3] = {r.above, r.row, r.below};
    for (int dy = -1; dy <= 1; ++dy) {
        const std::uint8_t* line = lines[dy + 1];
        if (line == nullptr) {
            continue;
        }
        for (int nx = std::max(x - 1, 0); nx <= std::min(x + 1, r.width - 1); ++nx) {
            const int site = siteOf(r, nx, r.y + dy);
            sum[site] += line[nx];
            ++count[site];
        }
    }
    for (int channel = 0; channel < 3; ++channel) {
        out[channel] = static_cast<std::uint8_t>((sum[channel] + count[channel] / 2) /
                                                 std::max(count[channel], 1));
    }
    out[siteOf(r, x, r.y)] = r.row[x];
}

inline void convertPixel(const BayerRow& r, int x, std::uint8_t* out) {
    if (x > 0 && x < r.width - 1 && r.above != nullptr && r.below != nullptr) {
        innerPixel(r, x, out);
    } else {
        edgePixel(r, x, out);
    }
}

inline void convertPixels(const BayerRow& r, const std::int32_t* source_x, int from, int to,
                          std::uint8_t* out) {
    for (int x = from; x < to; ++x) {
        convertPixel(r, source_x[x], out + 3L * x);
    }
}
} // namespace korvane::bayer_row_detail
#endif

HWY_BEFORE_NAMESPACE();
namespace korvane::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;
using namespace bayer_row_detail;

namespace {

#if HWY_TARGET != HWY_SCALAR
using D8 = hn::ScalableTag<std::uint8_t>;
using V8 = hn::Vec<D8>;
using D16 = hn::Repartition<std::uint16_t, D8>;
using V16 = hn::Vec<D16>;
using D8Half = hn::Rebind<std::uint8_t, D16>;

// A row's sites alternate green and one other colour.
struct RowSites {
    explicit RowSites(const BayerRow& r)
        : other_odd(siteOf(r, 0, r.y) == 1 ? 1 : 0), other(siteOf(r, other_odd, r.y)) {}
    int other_odd; // whether the other colour's sites are the odd columns
    int other;     // 0 blue or 2 red
};

V16 loadWide(const std::uint8_t* bytes) {
    return hn::PromoteTo(D16(), hn::LoadU(D8Half(), bytes));
}

// (a + b + c + d + 2) / 4 of four rows of bytes, `at` bytes on, in 16-bit lanes (the sum
// reaches 1020), narrowed back to bytes.
hn::Vec<D8Half> meanOfFour(const std::uint8_t* a, const std::uint8_t* b, const std::uint8_t* c,
                           const std::uint8_t* d, long at) {
    const D16 d16;
    const V16 sum = hn::Add(hn::Add(loadWide(a + at), loadWide(b + at)),
                            hn::Add(hn::Add(loadWide(c + at), loadWide(d + at)), hn::Set(d16, 2)));
    return hn::DemoteTo(D8Half(), hn::BitCast(hn::RebindToSigned<D16>(), hn::ShiftRight<2>(sum)));
}

V8 meanOfFour(const std::uint8_t* a, const std::uint8_t* b, const std::uint8_t* c,
              const std::uint8_t* d) {
    const long half = static_cast<long>(hn::Lanes(D8Half()));
    return hn::Combine(D8(), meanOfFour(a, b, c, d, half), meanOfFour(a, b, c, d, 0));
}

// Whole vectors of inner pixels of consecutive columns, `groups` of them from `lowest_column`
// on, each next one's columns a vector above (kTurned: below): every mean is formed for every
// pixel, and each colour takes, as innerPixel does, the one its site needs, green sites and the
// others apart. The means of two are bytes as they are (AverageRound is the scalar form's
// (a + b + 1) / 2); those of four are summed in 16-bit lanes.
template <bool kTurned>
void convertGroups(const BayerRow& r, const RowSites& sites, int lowest_column, int groups,
                   std::uint8_t* out) {
    const D8 d8;
    const int pixels = static_cast<int>(hn::Lanes(d8));
    for (int i = 0; i < groups; ++i, out += 3 * pixels) {
        const long x = lowest_column + (kTurned ? -i : i) * pixels;
        const V8 own = hn::LoadU(d8, r.row + x);
        const V8 left_right =
            hn::AverageRound(hn::LoadU(d8, r.row + x - 1), hn::LoadU(d8, r.row + x + 1));
        const V8 up_down = hn::AverageRound(hn::LoadU(d8, r.above + x), hn::LoadU(d8, r.below + x));
        const V8 cross = meanOfFour(r.row + x - 1, r.row + x + 1, r.above + x, r.below + x);
        const V8 corners =
            meanOfFour(r.above + x - 1, r.above + x + 1, r.below + x - 1, r.below + x + 1);
        // Lane 0 holds the lowest column; OddEven takes odd lanes from its first argument.
        const bool other_in_even_lanes = ((x ^ sites.other_odd) & 1) == 0;
        const auto bySite = [&](V8 at_other, V8 at_green) {
            const V8 both = other_in_even_lanes ? hn::OddEven(at_green, at_other)
                                                : hn::OddEven(at_other, at_green);
            return kTurned ? ReverseBytes(both) : both;
        };
        // The other colour is its own at its sites and the mean of left and right at green
        // ones; the third colour is the corners' mean there and the mean of above and below at
        // green sites.
        const V8 other = bySite(own, left_right);
        const V8 green = bySite(cross, own);
        const V8 third = bySite(corners, up_down);
        hn::StoreInterleaved3(sites.other == 0 ? other : third, green,
                              sites.other == 0 ? third : other, d8, out);
    }
}
#endif

// Inner rows go whole vectors at a time in runs of consecutive columns; the picture's edge and
// the pixels of cut or scaled frames one by one.
void convertRow(const BayerRow& r, const ColumnMap& columns, std::uint8_t* out) {
    const std::int32_t* source_x = columns.source_x.data();
    const auto pixels = [&](int from, int to) { convertPixels(r, source_x, from, to, out); };
#if HWY_TARGET != HWY_SCALAR
    if (r.above != nullptr && r.below != nullptr) {
        const RowSites sites(r);
        const auto groups = [&](int g, int count, int lowest_column, auto turned) {
            convertGroups<decltype(turned)::value>(r, sites, lowest_column, count, out + 3L * g);
        };
        ConvertColumns(columns, static_cast<int>(hn::Lanes(D8())), 1, r.width - 2, false, groups,
                       pixels, pixels);
        return;
    }
#endif
    pixels(0, static_cast<int>(columns.source_x.size()));
}

} // namespace

void ConvertBayerRowsVector(const BayerPlane& plane, const ColumnMap& columns,
                            std::span<const std::int32_t> source_y, std::uint8_t* out) {
    const long row_bytes = 3L * static_cast<long>(columns.source_x.size());
    for (std::size_t y = 0; y < source_y.size(); ++y) {
        convertRow(rowOf(plane, source_y[y]), columns, out + row_bytes * static_cast<long>(y));
    }
}

} // namespace korvane::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace korvane {

HWY_EXPORT(ConvertBayerRowsVector);

void ConvertBayerRows(const BayerPlane& plane, const ColumnMap& columns,
                      std::span<const std::int32_t> source_y, std::uint8_t* out, KernelPath path) {
    if (path == KernelPath::Vector) {
        HWY_DYNAMIC_DISPATCH(ConvertBayerRowsVector)(plane, columns, source_y, out);
        return;
    }
    const int count = static_cast<int>(columns.source_x.size());
    for (std::size_t y = 0; y < source_y.size(); ++y) {
        bayer_row_detail::convertPixels(bayer_row_detail::rowOf(plane, source_y[y]),
                                        columns.source_x.data(), 0, count,
                                        out + 3L * count * static_cast<long>(y));
    }
}

} // namespace korvane
#endif
