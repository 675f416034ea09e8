#pragma once

#include "common/kernel_path.h"
#include "platform/column_map.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace korvane {

// How the camera bytes of one output row are coded.
enum class RowCoding {
    Packed,      // blue, green and red bytes within each pixel of `bytes_per_pixel` bytes
    PackedYuv,   // pairs of pixels in four bytes: two luma bytes, one U, one V
    TwoPlaneYuv, // one luma byte a pixel; U and V pairs at half resolution in the chroma row
};

// Which byte of a camera row holds what.
struct CameraLayout {
    RowCoding coding = RowCoding::Packed;
    int bytes_per_pixel = 3;
    // Packed: the colour bytes within a pixel. Packed YUV: luma of the pair's first pixel
    // (the second's is two bytes on), U and V within the pair. Two planes: U and V within the
    // chroma pair (luma unused).
    int blue_or_luma_at = 0;
    int green_or_u_at = 1;
    int red_or_v_at = 2;
};

// A camera frame's planes: rows `stride_bytes` apart, and for two planes a chroma row for each
// two rows.
struct CameraPlanes {
    CameraLayout layout;
    const std::uint8_t* bytes = nullptr;
    std::size_t readable_bytes = 0; // bytes that may be read from `bytes` on
    int stride_bytes = 0;
    const std::uint8_t* chroma = nullptr;
    std::size_t chroma_readable_bytes = 0;
    int chroma_stride_bytes = 0;
};

// Converts output rows into blue-green-red bytes at `out`, one row of the column map's pixels
// after another: row y from source row source_y[y], pixel i from source column source_x[i].
// Columns rise or fall monotonically; within the map's runs of consecutive columns, whole
// vectors of pixels are loaded as they lie.
void ConvertCameraRows(const CameraPlanes& planes, const ColumnMap& columns,
                       std::span<const std::int32_t> source_y, std::uint8_t* out, KernelPath path);

} // namespace korvane
