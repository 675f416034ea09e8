#pragma once

#include "common/kernel_path.h"
#include "platform/column_map.h"

#include <array>
#include <cstdint>
#include <span>

namespace korvane {

// A colour mosaic frame, one byte a pixel, and which colour each site holds.
struct BayerPlane {
    const std::uint8_t* bytes = nullptr;
    int stride_bytes = 0;
    int width = 0;  // at least 2
    int height = 0; // at least 2
    // Output byte (0 blue, 1 green, 2 red) of each site, indexed by (y & 1) * 2 + (x & 1).
    std::array<int, 4> sites{};
};

// Bilinear demosaic into blue-green-red bytes at `out`, one row of the column map's pixels after
// another: row y from source row source_y[y], pixel i from source column source_x[i]. Each colour
// a pixel lacks is the mean of that colour's pixels among its eight neighbours; along the
// picture's edge only the neighbours within it count. Columns rise or fall monotonically.
void ConvertBayerRows(const BayerPlane& plane, const ColumnMap& columns,
                      std::span<const std::int32_t> source_y, std::uint8_t* out, KernelPath path);

} // namespace korvane
