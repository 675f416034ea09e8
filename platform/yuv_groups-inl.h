// YUYV, UYVY, NV12 and NV21 in runs of consecutive columns, whole vectors at a time, turned in
// the registers when the columns fall. Included once per instruction set by
// camera_row_kernel.cpp, after Highway's foreach_target.
#if defined(KORVANE_PLATFORM_YUV_GROUPS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef KORVANE_PLATFORM_YUV_GROUPS_INL_H_
#undef KORVANE_PLATFORM_YUV_GROUPS_INL_H_
#else
#define KORVANE_PLATFORM_YUV_GROUPS_INL_H_
#endif

#include "platform/camera_row_pixels.h"
#include <hwy/highway.h>

#include <algorithm>
#include <cstdint>

HWY_BEFORE_NAMESPACE();
namespace korvane::HWY_NAMESPACE::yuv {
namespace hn = hwy::HWY_NAMESPACE;
using camera_row_detail::CameraRow;

#if HWY_TARGET != HWY_SCALAR
using D8 = hn::ScalableTag<std::uint8_t>;
using V8 = hn::Vec<D8>;
using D16 = hn::ScalableTag<std::int16_t>;
using V16 = hn::Vec<D16>;
// As many bytes as D16 has lanes: one a pixel.
using D8Narrow = hn::Rebind<std::uint8_t, D16>;

constexpr std::uint8_t Nothing = 0x80; // a byte lookup index that yields zero

// Byte lookups that take luma, U and V of each pixel of a block into 16-bit lanes, for groups
// that rise ([0]) and that fall ([1]), made once a frame.
struct Plan {
    HWY_ALIGN std::uint8_t luma[2][16];
    HWY_ALIGN std::uint8_t u[2][16];
    HWY_ALIGN std::uint8_t v[2][16];
};

// Packed YUV: pixel p of a block lies in pair p / 2 (four bytes). Falling, each eight bytes
// (two pairs, reversed as one 64-bit lane) are read from their last pixel to their first.
// Two planes: the chroma pairs widened to 16-bit lanes, so pixel p's pair is the 32-bit lane
// p / 2; a falling group reverses whole pairs, which leaves both of a pair's pixels alike.
inline void MakePlan(Plan& plan, const CameraRow& row) {
    const bool packed = row.coding == RowCoding::PackedYuv;
    for (int turned = 0; turned < 2; ++turned) {
        for (int p = 0; p < 8; ++p) {
            const int s = turned != 0 && packed ? (p & ~3) + 3 - (p & 3) : p;
            const int pair = 4 * (s / 2);
            const int scale = packed ? 1 : 2;
            plan.luma[turned][2 * p] =
                static_cast<std::uint8_t>(pair + row.blue_or_luma_at + 2 * (s & 1));
            plan.u[turned][2 * p] = static_cast<std::uint8_t>(pair + scale * row.green_or_u_at);
            plan.v[turned][2 * p] = static_cast<std::uint8_t>(pair + scale * row.red_or_v_at);
            plan.luma[turned][2 * p + 1] = plan.u[turned][2 * p + 1] = plan.v[turned][2 * p + 1] =
                Nothing;
        }
    }
}

// Pixels a group converts.
inline int GroupPixels() {
    return static_cast<int>(hn::Lanes(D8()));
}

// The highest column a group's loads may reach.
inline int HighestColumn(const CameraRow& row) {
    const long readable = static_cast<long>(row.readable_bytes);
    if (row.coding == RowCoding::PackedYuv) {
        return static_cast<int>(readable / 2 - 1);
    }
    return static_cast<int>(std::min(readable, static_cast<long>(row.chroma_readable_bytes)) - 1);
}

// BT.601 in 16-bit lanes, to exactly the bytes of yuvToBgr. Its terms reach 17 bits, so each
// factor is split into a multiple of 256, added whole after the shift, and a remainder small
// enough for 16 bits: floor((256 a + b) / 256) = a + floor(b / 256).
//   298 = 256 + 42, 516 = 2 * 256 + 4, -208 = -256 + 48, 409 = 256 + 153.
// The narrowing saturates: the clamp to 0..255.
inline void yuvToBgr16(V16 y, V16 u, V16 v, hn::Vec<D8Narrow>& blue, hn::Vec<D8Narrow>& green,
                       hn::Vec<D8Narrow>& red) {
    const D16 d;
    const D8Narrow d8;
    const V16 luma = hn::Sub(y, hn::Set(d, 16));
    const V16 rest = hn::Add(hn::Mul(luma, hn::Set(d, 42)), hn::Set(d, 128));
    const V16 cb = hn::Sub(u, hn::Set(d, 128));
    const V16 cr = hn::Sub(v, hn::Set(d, 128));
    blue = hn::DemoteTo(d8, hn::Add(hn::Add(luma, hn::ShiftLeft<1>(cb)),
                                    hn::ShiftRight<8>(hn::Add(rest, hn::ShiftLeft<2>(cb)))));
    const V16 green_rest =
        hn::Add(hn::Sub(rest, hn::Mul(cb, hn::Set(d, 100))), hn::Mul(cr, hn::Set(d, 48)));
    green = hn::DemoteTo(d8, hn::Add(hn::Sub(luma, cr), hn::ShiftRight<8>(green_rest)));
    red = hn::DemoteTo(d8, hn::Add(hn::Add(luma, cr),
                                   hn::ShiftRight<8>(hn::Add(rest, hn::Mul(cr, hn::Set(d, 153))))));
}

inline V16 lookUp(V8 bytes, V8 lookup) {
    return hn::BitCast(D16(), hn::TableLookupBytesOr0(bytes, lookup));
}

// A group is a whole vector of output bytes a colour: two halves of pixels, each converted in
// 16-bit lanes. Turned, the first half of the output comes from the second of the source.
// half(column, blue, green, red) converts the half from `column` on.
template <bool kTurned, class Half>
void convertYuvGroups(int lowest_column, int groups, std::uint8_t* out, Half&& half) {
    const D8 d8;
    const int pixels = static_cast<int>(hn::Lanes(d8));
    const int half_pixels = pixels / 2;
    for (int i = 0; i < groups; ++i, out += 3 * pixels) {
        const int column = lowest_column + (kTurned ? -i : i) * pixels;
        hn::Vec<D8Narrow> blue0, green0, red0, blue1, green1, red1;
        half(column + (kTurned ? half_pixels : 0), blue0, green0, red0);
        half(column + (kTurned ? 0 : half_pixels), blue1, green1, red1);
        hn::StoreInterleaved3(hn::Combine(d8, blue1, blue0), hn::Combine(d8, green1, green0),
                              hn::Combine(d8, red1, red0), d8, out);
    }
}

// The lambdas take their lookups from the plan rather than capturing vectors: SVE vectors
// have no size and cannot be kept in a closure.
template <bool kTurned>
void convertPackedYuv(const CameraRow& row, const Plan& plan, int lowest_column, int groups,
                      std::uint8_t* out) {
    const auto half = [&](int column, auto& blue, auto& green, auto& red) {
        const D8 d8;
        const hn::Repartition<std::uint64_t, D8> d64;
        V8 bytes = hn::LoadU(d8, row.bytes + 2L * column);
        if (kTurned) {
            bytes = hn::BitCast(d8, hn::Reverse(d64, hn::BitCast(d64, bytes)));
        }
        yuvToBgr16(lookUp(bytes, hn::LoadDup128(d8, plan.luma[kTurned])),
                   lookUp(bytes, hn::LoadDup128(d8, plan.u[kTurned])),
                   lookUp(bytes, hn::LoadDup128(d8, plan.v[kTurned])), blue, green, red);
    };
    convertYuvGroups<kTurned>(lowest_column, groups, out, half);
}

template <bool kTurned>
void convertTwoPlanes(const CameraRow& row, const Plan& plan, int lowest_column, int groups,
                      std::uint8_t* out) {
    const auto half = [&](int column, auto& blue, auto& green, auto& red) {
        const D16 d16;
        const D8Narrow d8;
        const hn::Repartition<std::uint32_t, D16> d32;
        V16 luma = hn::PromoteTo(d16, hn::LoadU(d8, row.bytes + column));
        V16 pairs = hn::PromoteTo(d16, hn::LoadU(d8, row.chroma + column));
        if (kTurned) {
            luma = hn::Reverse(d16, luma);
            pairs = hn::BitCast(d16, hn::Reverse(d32, hn::BitCast(d32, pairs)));
        }
        const V8 bytes = hn::BitCast(D8(), pairs);
        yuvToBgr16(luma, lookUp(bytes, hn::LoadDup128(D8(), plan.u[0])),
                   lookUp(bytes, hn::LoadDup128(D8(), plan.v[0])), blue, green, red);
    };
    convertYuvGroups<kTurned>(lowest_column, groups, out, half);
}

template <bool kTurned>
void ConvertGroups(const CameraRow& row, const Plan& plan, int lowest_column, int groups,
                   std::uint8_t* out) {
    if (row.coding == RowCoding::PackedYuv) {
        convertPackedYuv<kTurned>(row, plan, lowest_column, groups, out);
    } else {
        convertTwoPlanes<kTurned>(row, plan, lowest_column, groups, out);
    }
}
#endif

} // namespace korvane::HWY_NAMESPACE::yuv
HWY_AFTER_NAMESPACE();

#endif
