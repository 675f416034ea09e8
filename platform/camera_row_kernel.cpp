#include "platform/camera_row_kernel.h"

// Compiled once for each instruction set Highway targets; the best is chosen at run time.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "platform/camera_row_kernel.cpp"
#include <hwy/foreach_target.h> // IWYU pragma: keep

#include <hwy/highway.h>

#include <algorithm>

#ifndef KORVANE_CAMERA_ROW_KERNEL_ONCE
#define KORVANE_CAMERA_ROW_KERNEL_ONCE
namespace korvane::camera_row_detail {

inline std::uint8_t clampByte(int value) {
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

// ITU-R BT.601 with video levels (Y 16..235), in the usual 8-bit integer form.
inline void yuvToBgr(int y, int u, int v, std::uint8_t* out) {
    const int c = 298 * (y - 16) + 128;
    const int d = u - 128;
    const int e = v - 128;
    out[0] = clampByte((c + 516 * d) >> 8);
    out[1] = clampByte((c - 100 * d - 208 * e) >> 8);
    out[2] = clampByte((c + 409 * e) >> 8);
}

// Byte offset of the four bytes the vector code reads for source column `sx`, in the row and
// (two planes) in the chroma row.
inline long pixelOffset(const CameraRow& row, int sx) {
    switch (row.coding) {
    case RowCoding::Packed:
        return static_cast<long>(sx) * row.bytes_per_pixel;
    case RowCoding::PackedYuv:
        return 4L * (sx / 2);
    case RowCoding::TwoPlaneYuv:
        return sx;
    }
    return 0;
}

// Whether four bytes at each of these columns' offsets lie within what may be read.
inline bool gathersFit(const CameraRow& row, int first_sx, int last_sx) {
    const int highest = std::max(first_sx, last_sx);
    if (pixelOffset(row, highest) + 4 > static_cast<long>(row.readable_bytes)) {
        return false;
    }
    return row.coding != RowCoding::TwoPlaneYuv ||
           (highest & ~1) + 4L <= static_cast<long>(row.chroma_readable_bytes);
}

inline void convertPixels(const CameraRow& row, const std::int32_t* source_x, int from, int to,
                          std::uint8_t* out) {
    for (int x = from; x < to; ++x) {
        const int sx = source_x[x];
        std::uint8_t* pixel = out + 3 * x;
        switch (row.coding) {
        case RowCoding::Packed: {
            const std::uint8_t* in = row.bytes + static_cast<long>(sx) * row.bytes_per_pixel;
            pixel[0] = in[row.blue_or_luma_at];
            pixel[1] = in[row.green_or_u_at];
            pixel[2] = in[row.red_or_v_at];
            break;
        }
        case RowCoding::PackedYuv: {
            const std::uint8_t* pair = row.bytes + 4L * (sx / 2);
            yuvToBgr(pair[row.blue_or_luma_at + 2 * (sx & 1)], pair[row.green_or_u_at],
                     pair[row.red_or_v_at], pixel);
            break;
        }
        case RowCoding::TwoPlaneYuv: {
            const std::uint8_t* chroma = row.chroma + (sx & ~1);
            yuvToBgr(row.bytes[sx], chroma[row.green_or_u_at], chroma[row.red_or_v_at], pixel);
            break;
        }
        }
    }
}

} // namespace korvane::camera_row_detail
#endif

HWY_BEFORE_NAMESPACE();
namespace korvane::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;
using namespace camera_row_detail;

namespace {

using DI = hn::ScalableTag<std::int32_t>;
using DU = hn::RebindToUnsigned<DI>;
using VI = hn::Vec<DI>;
using VU = hn::Vec<DU>;

// The byte `byte_at` (0..3) of each gathered word.
VI byteOf(VU words, int byte_at) {
    const DU du;
    return hn::BitCast(DI(), hn::And(hn::ShiftRightSame(words, 8 * byte_at), hn::Set(du, 0xFFu)));
}

VI clampToByte(VI value) {
    const DI di;
    return hn::Min(hn::Max(value, hn::Zero(di)), hn::Set(di, 255));
}

void storeBgr(VI blue, VI green, VI red, std::uint8_t* out) {
    const hn::Rebind<std::uint8_t, DI> d8;
    hn::StoreInterleaved3(hn::DemoteTo(d8, blue), hn::DemoteTo(d8, green), hn::DemoteTo(d8, red),
                          d8, out);
}

// The same integer form as yuvToBgr, lane by lane.
void storeYuv(VI y, VI u, VI v, std::uint8_t* out) {
    const DI di;
    const VI c = hn::Add(hn::Mul(hn::Sub(y, hn::Set(di, 16)), hn::Set(di, 298)), hn::Set(di, 128));
    const VI d = hn::Sub(u, hn::Set(di, 128));
    const VI e = hn::Sub(v, hn::Set(di, 128));
    const VI blue = hn::ShiftRight<8>(hn::Add(c, hn::Mul(d, hn::Set(di, 516))));
    const VI green = hn::ShiftRight<8>(
        hn::Sub(hn::Sub(c, hn::Mul(d, hn::Set(di, 100))), hn::Mul(e, hn::Set(di, 208))));
    const VI red = hn::ShiftRight<8>(hn::Add(c, hn::Mul(e, hn::Set(di, 409))));
    storeBgr(clampToByte(blue), clampToByte(green), clampToByte(red), out);
}

#if HWY_TARGET != HWY_SCALAR
using D8 = hn::ScalableTag<std::uint8_t>;
using V8 = hn::Vec<D8>;

// The bytes in the opposite order: the order of the 32-bit lanes reversed, then the bytes
// within each (this Highway has no byte Reverse).
V8 reverseBytes(V8 v) {
    const D8 d8;
    const hn::Repartition<std::uint32_t, D8> d32;
    HWY_ALIGN std::uint8_t within[HWY_MAX_BYTES];
    for (std::size_t i = 0; i < hn::Lanes(d8); ++i) {
        within[i] = static_cast<std::uint8_t>((i % 16 & ~3u) + 3 - (i & 3));
    }
    return hn::TableLookupBytes(hn::BitCast(d8, hn::Reverse(d32, hn::BitCast(d32, v))),
                                hn::Load(d8, within));
}

// The vector of the pixels' byte `at` (0..3). SVE vectors have no size and cannot be kept in
// an array, so the four are named and picked here.
V8 byteAt(int at, V8 c0, V8 c1, V8 c2, V8 c3) {
    switch (at) {
    case 0:
        return c0;
    case 1:
        return c1;
    case 2:
        return c2;
    default:
        return c3;
    }
}

// Packed pixels whose columns run down one by one (a camera of the output's size, turned):
// whole vectors of pixels are loaded as they lie, split into their colours, and turned.
// Returns how many output pixels were done from `x` on.
int convertTurnedRun(const CameraRow& row, const std::int32_t* source_x, int x, int count,
                     std::uint8_t* out) {
    const D8 d8;
    const int lanes = static_cast<int>(hn::Lanes(d8));
    const int bpp = row.bytes_per_pixel;
    const int start = x;
    for (; x + lanes <= count && source_x[x] - source_x[x + lanes - 1] == lanes - 1; x += lanes) {
        const std::uint8_t* first = row.bytes + static_cast<long>(source_x[x + lanes - 1]) * bpp;
        V8 c0 = hn::Zero(d8);
        V8 c1 = c0;
        V8 c2 = c0;
        V8 c3 = c0;
        if (bpp == 3) {
            hn::LoadInterleaved3(d8, first, c0, c1, c2);
        } else if (bpp == 4) {
            hn::LoadInterleaved4(d8, first, c0, c1, c2, c3);
        } else {
            c0 = hn::LoadU(d8, first);
        }
        hn::StoreInterleaved3(reverseBytes(byteAt(row.blue_or_luma_at, c0, c1, c2, c3)),
                              reverseBytes(byteAt(row.green_or_u_at, c0, c1, c2, c3)),
                              reverseBytes(byteAt(row.red_or_v_at, c0, c1, c2, c3)), d8,
                              out + 3 * x);
    }
    return x - start;
}
#else
// One-lane vectors cannot hold a pixel's bytes together: the gathers do it all.
int convertTurnedRun(const CameraRow&, const std::int32_t*, int, int, std::uint8_t*) {
    return 0;
}
#endif

} // namespace

// Every output pixel is one four-byte gather at its source offset (two for two planes); the
// colour bytes are taken out of the words in 32-bit lanes and stored interleaved. Packed pixels
// that lie side by side in the camera's row are loaded whole instead.
void ConvertCameraRowVector(const CameraRow& row, const std::int32_t* source_x, int count,
                            std::uint8_t* out) {
    const DI di;
    const DU du;
    const int lanes = static_cast<int>(hn::Lanes(di));
    const auto* words = reinterpret_cast<const std::uint32_t*>(row.bytes);
    const auto* chroma_words = reinterpret_cast<const std::uint32_t*>(row.chroma);
    int x = 0;
    for (; x + lanes <= count; x += lanes) {
        if (row.coding == RowCoding::Packed) {
            x += convertTurnedRun(row, source_x, x, count, out);
            if (x + lanes > count) {
                break;
            }
        }
        if (!gathersFit(row, source_x[x], source_x[x + lanes - 1])) {
            convertPixels(row, source_x, x, x + lanes, out);
            continue;
        }
        const VI sx = hn::LoadU(di, source_x + x);
        std::uint8_t* pixels = out + 3 * x;
        switch (row.coding) {
        case RowCoding::Packed: {
            const VU p = hn::GatherOffset(du, words, hn::Mul(sx, hn::Set(di, row.bytes_per_pixel)));
            storeBgr(byteOf(p, row.blue_or_luma_at), byteOf(p, row.green_or_u_at),
                     byteOf(p, row.red_or_v_at), pixels);
            break;
        }
        case RowCoding::PackedYuv: {
            const VU pair = hn::GatherOffset(du, words, hn::ShiftLeft<2>(hn::ShiftRight<1>(sx)));
            // The pair's second pixel takes the luma two bytes further on.
            const VU luma_shift =
                hn::Add(hn::Set(du, 8u * static_cast<unsigned>(row.blue_or_luma_at)),
                        hn::BitCast(du, hn::ShiftLeft<4>(hn::And(sx, hn::Set(di, 1)))));
            const VI luma = hn::BitCast(di, hn::And(hn::Shr(pair, luma_shift), hn::Set(du, 0xFFu)));
            storeYuv(luma, byteOf(pair, row.green_or_u_at), byteOf(pair, row.red_or_v_at), pixels);
            break;
        }
        case RowCoding::TwoPlaneYuv: {
            const VU luma = hn::GatherOffset(du, words, sx);
            const VU pair = hn::GatherOffset(du, chroma_words, hn::And(sx, hn::Set(di, ~1)));
            storeYuv(byteOf(luma, 0), byteOf(pair, row.green_or_u_at),
                     byteOf(pair, row.red_or_v_at), pixels);
            break;
        }
        }
    }
    convertPixels(row, source_x, x, count, out);
}

} // namespace korvane::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace korvane {

HWY_EXPORT(ConvertCameraRowVector);

void ConvertCameraRow(const CameraRow& row, const std::int32_t* source_x, int count,
                      std::uint8_t* out, KernelPath path) {
    if (path == KernelPath::Scalar) {
        camera_row_detail::convertPixels(row, source_x, 0, count, out);
        return;
    }
    HWY_DYNAMIC_DISPATCH(ConvertCameraRowVector)(row, source_x, count, out);
}

} // namespace korvane
#endif
