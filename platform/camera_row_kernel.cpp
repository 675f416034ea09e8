#include "platform/camera_row_kernel.h"

// Compiled once for each instruction set Highway targets; the best is chosen at run time.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "platform/camera_row_kernel.cpp"
#include <hwy/foreach_target.h> // IWYU pragma: keep

#include "platform/camera_row_pixels.h"
#include "platform/column_runs-inl.h"
#include "platform/packed_groups-inl.h"
#include "platform/yuv_groups-inl.h"
#include <hwy/highway.h>

#include <algorithm>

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

// One group of output pixels from gathered words: each pixel one four-byte gather at its
// source offset (two for two planes).
void convertGathered(const CameraRow& row, const std::int32_t* source_x, std::uint8_t* pixels) {
    const DI di;
    const DU du;
    const auto* words = reinterpret_cast<const std::uint32_t*>(row.bytes);
    const VI sx = hn::LoadU(di, source_x);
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
        const auto* chroma_words = reinterpret_cast<const std::uint32_t*>(row.chroma);
        const VU luma = hn::GatherOffset(du, words, sx);
        const VU pair = hn::GatherOffset(du, chroma_words, hn::And(sx, hn::Set(di, ~1)));
        storeYuv(byteOf(luma, 0), byteOf(pair, row.green_or_u_at), byteOf(pair, row.red_or_v_at),
                 pixels);
        break;
    }
    }
}

#if HWY_TARGET != HWY_SCALAR
// The lookups of one frame's layout, made once a frame.
struct RowPlan {
    packed::Plan packed;
    yuv::Plan yuv;
};

void makePlan(RowPlan& plan, const CameraRow& row) {
    if (row.coding == RowCoding::Packed) {
        packed::MakePlan(plan.packed, row);
    } else {
        yuv::MakePlan(plan.yuv, row);
    }
}
#else
// One-lane vectors cannot hold a pixel's bytes together: the gathers do it all.
struct RowPlan {};

void makePlan(RowPlan&, const CameraRow&) {}
#endif

// Where source columns follow one another, whole vectors of pixels are loaded as they lie (and
// turned in the registers when the columns fall); elsewhere (a cut or scaled frame) every
// output pixel is gathered from its source offset.
void convertRow(const CameraRow& row, const ColumnMap& columns,
                [[maybe_unused]] const RowPlan& plan, std::uint8_t* out) {
    const std::int32_t* source_x = columns.source_x.data();
    const int lanes = static_cast<int>(hn::Lanes(DI()));
    const auto pixels = [&](int from, int to) { convertPixels(row, source_x, from, to, out); };
    const auto gap = [&](int from, int to) {
        int x = from;
        for (; x + lanes <= to; x += lanes) {
            if (gathersFit(row, source_x[x], source_x[x + lanes - 1])) {
                convertGathered(row, source_x + x, out + 3L * x);
            } else {
                pixels(x, x + lanes);
            }
        }
        pixels(x, to);
    };
#if HWY_TARGET != HWY_SCALAR
    const bool packed_pixels = row.coding == RowCoding::Packed;
    const auto groups = [&](int g, int count, int lowest_column, auto turned) {
        constexpr bool kTurned = decltype(turned)::value;
        if (packed_pixels) {
            packed::ConvertGroups<kTurned>(row, plan.packed, lowest_column, count, out + 3L * g);
        } else {
            yuv::ConvertGroups<kTurned>(row, plan.yuv, lowest_column, count, out + 3L * g);
        }
    };
    if (packed_pixels) {
        ConvertColumns(columns, packed::GroupPixels(row), 0, packed::HighestColumn(row), false,
                       groups, pixels, gap);
    } else {
        ConvertColumns(columns, yuv::GroupPixels(), 0, yuv::HighestColumn(row), true, groups,
                       pixels, gap);
    }
#else
    gap(0, static_cast<int>(columns.source_x.size()));
#endif
}

} // namespace

void ConvertCameraRowsVector(const CameraPlanes& planes, const ColumnMap& columns,
                             std::span<const std::int32_t> source_y, std::uint8_t* out) {
    const long row_bytes = 3L * static_cast<long>(columns.source_x.size());
    RowPlan plan;
    makePlan(plan, rowOf(planes, 0));
    for (std::size_t y = 0; y < source_y.size(); ++y) {
        convertRow(rowOf(planes, source_y[y]), columns, plan,
                   out + row_bytes * static_cast<long>(y));
    }
}

} // namespace korvane::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace korvane {

HWY_EXPORT(ConvertCameraRowsVector);

void ConvertCameraRows(const CameraPlanes& planes, const ColumnMap& columns,
                       std::span<const std::int32_t> source_y, std::uint8_t* out, KernelPath path) {
    if (path == KernelPath::Vector) {
        HWY_DYNAMIC_DISPATCH(ConvertCameraRowsVector)(planes, columns, source_y, out);
        return;
    }
    const int count = static_cast<int>(columns.source_x.size());
    for (std::size_t y = 0; y < source_y.size(); ++y) {
        camera_row_detail::convertPixels(camera_row_detail::rowOf(planes, source_y[y]),
                                         columns.source_x.data(), 0, count,
                                         out + 3L * count * static_cast<long>(y));
    }
}

} // namespace korvane
#endif
