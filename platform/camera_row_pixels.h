#pragma once

// One camera row and its pixels converted one by one: the scalar reference the vector code is
// tested against, and what the vector code does where whole vectors cannot be loaded.

#include "platform/camera_row_kernel.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace korvane::camera_row_detail {

// One source row of a camera frame, and which byte holds what.
struct CameraRow {
    RowCoding coding = RowCoding::Packed;
    const std::uint8_t* bytes = nullptr;
    std::size_t readable_bytes = 0; // bytes that may be read from `bytes` on
    const std::uint8_t* chroma = nullptr;
    std::size_t chroma_readable_bytes = 0;
    int bytes_per_pixel = 3;
    int blue_or_luma_at = 0;
    int green_or_u_at = 1;
    int red_or_v_at = 2;
};

inline CameraRow rowOf(const CameraPlanes& planes, int y) {
    CameraRow row;
    row.coding = planes.layout.coding;
    row.bytes_per_pixel = planes.layout.bytes_per_pixel;
    row.blue_or_luma_at = planes.layout.blue_or_luma_at;
    row.green_or_u_at = planes.layout.green_or_u_at;
    row.red_or_v_at = planes.layout.red_or_v_at;
    const std::size_t offset = static_cast<std::size_t>(y) * planes.stride_bytes;
    row.bytes = planes.bytes + offset;
    row.readable_bytes = planes.readable_bytes - offset;
    if (row.coding == RowCoding::TwoPlaneYuv) {
        const std::size_t chroma_offset =
            static_cast<std::size_t>(y / 2) * planes.chroma_stride_bytes;
        row.chroma = planes.chroma + chroma_offset;
        row.chroma_readable_bytes = planes.chroma_readable_bytes - chroma_offset;
    }
    return row;
}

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
