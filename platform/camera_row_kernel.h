#pragma once

#include "common/kernel_path.h"

#include <cstddef>
#include <cstdint>

namespace korvane {

// How the camera bytes of one output row are coded.
enum class RowCoding {
    Packed,      // blue, green and red bytes within each pixel of `bytes_per_pixel` bytes
    PackedYuv,   // pairs of pixels in four bytes: two luma bytes, one U, one V
    TwoPlaneYuv, // one luma byte a pixel; U and V pairs at half resolution in the chroma row
};

// One source row of a camera frame, and which byte holds what.
struct CameraRow {
    RowCoding coding = RowCoding::Packed;
    const std::uint8_t* bytes = nullptr;
    std::size_t readable_bytes = 0; // bytes that may be read from `bytes` on
    const std::uint8_t* chroma = nullptr;
    std::size_t chroma_readable_bytes = 0;
    int bytes_per_pixel = 3;
    // Packed: the colour bytes within a pixel. Packed YUV: luma of the pair's first pixel
    // (the second's is two bytes on), U and V within the pair. Two planes: U and V within the
    // chroma pair (luma unused).
    int blue_or_luma_at = 0;
    int green_or_u_at = 1;
    int red_or_v_at = 2;
};

// Converts `count` output pixels into blue-green-red bytes at `out`: pixel i from source
// column source_x[i] of `row`. Columns run up or down monotonically.
void ConvertCameraRow(const CameraRow& row, const std::int32_t* source_x, int count,
                      std::uint8_t* out, KernelPath path);

} // namespace korvane
