#include "video/picture_row_kernel.h"

// Compiled once for each instruction set Highway targets; the best is chosen at run time.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "video/picture_row_kernel.cpp"
#include <hwy/foreach_target.h> // IWYU pragma: keep

#include <hwy/highway.h>

#include <algorithm>

#ifndef KORVANE_PICTURE_ROW_KERNEL_ONCE
#define KORVANE_PICTURE_ROW_KERNEL_ONCE
namespace korvane::picture_row_detail {

constexpr std::uint32_t Opaque = 0xFF000000u;

inline void samplePixels(const std::uint8_t* source, const std::int32_t* offsets, int from, int to,
                         std::uint32_t* target) {
    for (int x = from; x < to; ++x) {
        const std::uint8_t* pixel = source + offsets[x];
        target[x] = Opaque | (static_cast<std::uint32_t>(pixel[2]) << 16) |
                    (static_cast<std::uint32_t>(pixel[1]) << 8) | pixel[0];
    }
}

} // namespace korvane::picture_row_detail
#endif

HWY_BEFORE_NAMESPACE();
namespace korvane::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// Each pixel is one four-byte gather at its offset (blue, green, red and the next byte), the
// fourth byte replaced by the opaque alpha: the picture's 32-bit form without a shuffle.
void SamplePictureRowVector(const std::uint8_t* source, std::size_t readable_bytes,
                            const std::int32_t* offsets, int count, std::uint32_t* target) {
    const hn::ScalableTag<std::int32_t> di;
    const hn::RebindToUnsigned<decltype(di)> du;
    const int lanes = static_cast<int>(hn::Lanes(di));
    const auto colour = hn::Set(du, 0x00FFFFFFu);
    const auto opaque = hn::Set(du, picture_row_detail::Opaque);
    const auto* words = reinterpret_cast<const std::uint32_t*>(source);
    const auto readable = static_cast<std::int64_t>(readable_bytes);
    int x = 0;
    for (; x + lanes <= count; x += lanes) {
        const std::int64_t last = std::max(offsets[x], offsets[x + lanes - 1]);
        if (last + 4 > readable) {
            break; // the gather would read past the rows: the rest byte by byte
        }
        const auto gathered = hn::GatherOffset(du, words, hn::LoadU(di, offsets + x));
        hn::StoreU(hn::Or(hn::And(gathered, colour), opaque), du, target + x);
    }
    picture_row_detail::samplePixels(source, offsets, x, count, target);
}

} // namespace korvane::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace korvane {

HWY_EXPORT(SamplePictureRowVector);

void SamplePictureRow(const std::uint8_t* source, std::size_t readable_bytes,
                      const std::int32_t* offsets, int count, std::uint32_t* target,
                      KernelPath path) {
    if (path == KernelPath::Scalar) {
        picture_row_detail::samplePixels(source, offsets, 0, count, target);
        return;
    }
    HWY_DYNAMIC_DISPATCH(SamplePictureRowVector)(source, readable_bytes, offsets, count, target);
}

} // namespace korvane
#endif
