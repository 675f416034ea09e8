// Camera pixels of one, three or four bytes (grey, BGR and RGB, their 32-bit forms) in runs of
// consecutive columns, whole vectors at a time, turned in the registers when the columns fall.
// Included once per instruction set by camera_row_kernel.cpp, after Highway's foreach_target.
#if defined(KORVANE_PLATFORM_PACKED_GROUPS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef KORVANE_PLATFORM_PACKED_GROUPS_INL_H_
#undef KORVANE_PLATFORM_PACKED_GROUPS_INL_H_
#else
#define KORVANE_PLATFORM_PACKED_GROUPS_INL_H_
#endif

#include "platform/camera_row_pixels.h"
#include <hwy/highway.h>

#include <algorithm>
#include <cstdint>

HWY_BEFORE_NAMESPACE();
namespace korvane::HWY_NAMESPACE::packed {
namespace hn = hwy::HWY_NAMESPACE;
using camera_row_detail::CameraRow;

#if HWY_TARGET != HWY_SCALAR
using D8 = hn::ScalableTag<std::uint8_t>;
using V8 = hn::Vec<D8>;
// Pixels of three and four bytes go vectors of at most 256 bits: their lane orders cost more
// than they save in wider ones (on an AMD EPYC, BM_CameraConvert/BGRX32 took 0.230 ms with
// 512-bit vectors and 0.199 ms with 256-bit ones; grey was faster with 512 bits).
using DP8 = hn::CappedTag<std::uint8_t, 32>;
using VP8 = hn::Vec<DP8>;

constexpr std::uint8_t Nothing = 0x80; // a byte lookup index that yields zero
constexpr int MaxLanes32 = HWY_MAX_BYTES / 4;

// The lookups and lane orders of one layout, for groups that rise ([0]) and that fall ([1]),
// made once a frame. A group is a vector of pixels and goes to three output vectors.
struct Plan {
    // One byte a pixel: every output block's bytes lie in one source block, which the dword
    // lanes bring into place before the byte lookups spread it.
    HWY_ALIGN std::int32_t block_lanes[2][3][MaxLanes32];
    HWY_ALIGN std::uint8_t spread[2][3][HWY_MAX_BYTES];
    // Three and four bytes a pixel, from four source vectors' worth of pixels: each block's four
    // pixels are packed into its first twelve bytes, then each source vector's dwords placed
    // where they go in the output. Three bytes a pixel are first set out as twelve bytes a block.
    HWY_ALIGN std::int32_t set_out[MaxLanes32];
    HWY_ALIGN std::uint8_t pack[2][16];
    HWY_ALIGN std::int32_t placed[2][4][MaxLanes32];
};

inline int colourAt(const CameraRow& row, int channel) {
    return channel == 0 ? row.blue_or_luma_at
                        : (channel == 1 ? row.green_or_u_at : row.red_or_v_at);
}

inline void planOnePerPixel(Plan& plan, int bytes) {
    const int blocks = bytes / 16;
    for (int turned = 0; turned < 2; ++turned) {
        const auto pixelOf = [&](int k) { return turned != 0 ? bytes - 1 - k / 3 : k / 3; };
        for (int m = 0; m < 3; ++m) {
            for (int k = 0; k < bytes; ++k) {
                plan.spread[turned][m][k] = static_cast<std::uint8_t>(pixelOf(m * bytes + k) & 15);
            }
            for (int lane = 0; lane < bytes / 4; ++lane) {
                const int block = m * blocks + lane / 4;
                plan.block_lanes[turned][m][lane] = 4 * (pixelOf(16 * block) / 16) + (lane & 3);
            }
        }
    }
}

inline void planManyPerPixel(Plan& plan, const CameraRow& row, int bytes) {
    const int blocks = bytes / 16;
    const int dwords = bytes / 4;
    const int pixel_bytes = row.bytes_per_pixel;
    for (int lane = 0; lane < dwords; ++lane) {
        plan.set_out[lane] = (lane & 3) == 3 ? 0 : 3 * (lane / 4) + (lane & 3);
    }
    for (int turned = 0; turned < 2; ++turned) {
        for (int slot = 0; slot < 4; ++slot) {
            const int pixel = turned != 0 ? 3 - slot : slot;
            for (int c = 0; c < 3; ++c) {
                plan.pack[turned][3 * slot + c] =
                    static_cast<std::uint8_t>(pixel_bytes * pixel + colourAt(row, c));
            }
            plan.pack[turned][12 + slot] = Nothing;
        }
        for (int q = 0; q < 4; ++q) {
            std::fill_n(plan.placed[turned][q], MaxLanes32, 0);
            for (int b = 0; b < blocks; ++b) {
                const int block = q * blocks + b;
                const int out_block = turned != 0 ? 4 * blocks - 1 - block : block;
                for (int e = 0; e < 3; ++e) {
                    plan.placed[turned][q][(3 * out_block + e) % dwords] = 4 * b + e;
                }
            }
        }
    }
}

inline void MakePlan(Plan& plan, const CameraRow& row) {
    if (row.bytes_per_pixel == 1) {
        planOnePerPixel(plan, static_cast<int>(hn::Lanes(D8())));
    } else {
        planManyPerPixel(plan, row, static_cast<int>(hn::Lanes(DP8())));
    }
}

// Pixels a group converts.
inline int GroupPixels(const CameraRow& row) {
    return static_cast<int>(row.bytes_per_pixel == 1 ? hn::Lanes(D8()) : hn::Lanes(DP8()));
}

// The highest column a group's loads may reach. Three bytes a pixel: the last quarter's load
// reaches a quarter vector past the group.
inline int HighestColumn(const CameraRow& row) {
    const long readable = static_cast<long>(row.readable_bytes);
    if (row.bytes_per_pixel == 3) {
        return static_cast<int>((readable - static_cast<long>(hn::Lanes(DP8())) / 4) / 3 - 1);
    }
    return static_cast<int>(readable / row.bytes_per_pixel - 1);
}

// Dword lane orders of vectors of bytes D.
template <class D>
using DwordOrder = decltype(hn::SetTableIndices(hn::Repartition<std::uint32_t, D>(),
                                                static_cast<const std::int32_t*>(nullptr)));

template <class D> DwordOrder<D> dwordOrder(D, const std::int32_t* lanes) {
    return hn::SetTableIndices(hn::Repartition<std::uint32_t, D>(), lanes);
}

template <class D> hn::Vec<D> byDwords(D d8, hn::Vec<D> v, DwordOrder<D> order) {
    const hn::Repartition<std::uint32_t, D> d32;
    return hn::BitCast(d8, hn::TableLookupLanes(hn::BitCast(d32, v), order));
}

// The first byte of group i of a run: each group's columns lie `pixels` above the one before's
// (kTurned: below).
template <bool kTurned>
const std::uint8_t* groupSource(const CameraRow& row, int lowest_column, int i, int pixels) {
    const long column = lowest_column + (kTurned ? -1L : 1L) * i * pixels;
    return row.bytes + column * row.bytes_per_pixel;
}

template <bool kTurned>
void convertOnePerPixel(const CameraRow& row, const Plan& plan, int lowest_column, int groups,
                        std::uint8_t* out) {
    const D8 d8;
    const int bytes = static_cast<int>(hn::Lanes(d8));
    const DwordOrder<D8> blocks0 = dwordOrder(d8, plan.block_lanes[kTurned][0]);
    const DwordOrder<D8> blocks1 = dwordOrder(d8, plan.block_lanes[kTurned][1]);
    const DwordOrder<D8> blocks2 = dwordOrder(d8, plan.block_lanes[kTurned][2]);
    const V8 spread0 = hn::Load(d8, plan.spread[kTurned][0]);
    const V8 spread1 = hn::Load(d8, plan.spread[kTurned][1]);
    const V8 spread2 = hn::Load(d8, plan.spread[kTurned][2]);
    for (int i = 0; i < groups; ++i, out += 3 * bytes) {
        const V8 grey = hn::LoadU(d8, groupSource<kTurned>(row, lowest_column, i, bytes));
        hn::StoreU(hn::TableLookupBytes(byDwords(d8, grey, blocks0), spread0), d8, out);
        hn::StoreU(hn::TableLookupBytes(byDwords(d8, grey, blocks1), spread1), d8, out + bytes);
        hn::StoreU(hn::TableLookupBytes(byDwords(d8, grey, blocks2), spread2), d8, out + 2 * bytes);
    }
}

// Three or four bytes a pixel: the pixels of source vector q (0..3) of a group, each block
// holding four whole pixels (three bytes a pixel: once set out), packed and placed.
inline VP8 placedPixels(const std::uint8_t* group, int q, int pixel_bytes, DwordOrder<DP8> set_out,
                        VP8 pack, DwordOrder<DP8> placed) {
    const DP8 d8;
    const long pixels = static_cast<long>(hn::Lanes(d8)) / 4;
    VP8 bytes = hn::LoadU(d8, group + q * pixels * pixel_bytes);
    if (pixel_bytes == 3) {
        bytes = byDwords(d8, bytes, set_out);
    }
    return byDwords(d8, hn::TableLookupBytes(bytes, pack), placed);
}

template <bool kTurned>
void convertManyPerPixel(const CameraRow& row, const Plan& plan, int lowest_column, int groups,
                         std::uint8_t* out) {
    const DP8 d8;
    const hn::Repartition<std::uint32_t, DP8> d32;
    const int bytes = static_cast<int>(hn::Lanes(d8));
    const std::size_t dwords = hn::Lanes(d32);
    const int pixel_bytes = row.bytes_per_pixel;
    const VP8 pack = hn::LoadDup128(d8, plan.pack[kTurned]);
    const DwordOrder<DP8> set_out = dwordOrder(d8, plan.set_out);
    // Source vectors in output order: a turned group's last pixels come first.
    const DwordOrder<DP8> placed0 = dwordOrder(d8, plan.placed[kTurned][kTurned ? 3 : 0]);
    const DwordOrder<DP8> placed1 = dwordOrder(d8, plan.placed[kTurned][kTurned ? 2 : 1]);
    const DwordOrder<DP8> placed2 = dwordOrder(d8, plan.placed[kTurned][kTurned ? 1 : 2]);
    const DwordOrder<DP8> placed3 = dwordOrder(d8, plan.placed[kTurned][kTurned ? 0 : 3]);
    // Each output vector takes its first lanes from one source vector and the rest from the
    // next in output order.
    const auto first_three_quarters =
        hn::MaskFromVec(hn::BitCast(d8, hn::VecFromMask(d32, hn::FirstN(d32, 3 * dwords / 4))));
    const auto first_half =
        hn::MaskFromVec(hn::BitCast(d8, hn::VecFromMask(d32, hn::FirstN(d32, dwords / 2))));
    const auto first_quarter =
        hn::MaskFromVec(hn::BitCast(d8, hn::VecFromMask(d32, hn::FirstN(d32, dwords / 4))));
    for (int i = 0; i < groups; ++i, out += 3 * bytes) {
        const std::uint8_t* group = groupSource<kTurned>(row, lowest_column, i, bytes);
        const VP8 p0 = placedPixels(group, kTurned ? 3 : 0, pixel_bytes, set_out, pack, placed0);
        const VP8 p1 = placedPixels(group, kTurned ? 2 : 1, pixel_bytes, set_out, pack, placed1);
        const VP8 p2 = placedPixels(group, kTurned ? 1 : 2, pixel_bytes, set_out, pack, placed2);
        const VP8 p3 = placedPixels(group, kTurned ? 0 : 3, pixel_bytes, set_out, pack, placed3);
        hn::StoreU(hn::IfThenElse(first_three_quarters, p0, p1), d8, out);
        hn::StoreU(hn::IfThenElse(first_half, p1, p2), d8, out + bytes);
        hn::StoreU(hn::IfThenElse(first_quarter, p2, p3), d8, out + 2 * bytes);
    }
}

template <bool kTurned>
void ConvertGroups(const CameraRow& row, const Plan& plan, int lowest_column, int groups,
                   std::uint8_t* out) {
    if (row.bytes_per_pixel == 1) {
        convertOnePerPixel<kTurned>(row, plan, lowest_column, groups, out);
    } else {
        convertManyPerPixel<kTurned>(row, plan, lowest_column, groups, out);
    }
}
#endif

} // namespace korvane::HWY_NAMESPACE::packed
HWY_AFTER_NAMESPACE();

#endif
