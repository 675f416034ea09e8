#pragma once

#include <cstddef>
#include <cstdint>

namespace korvane {

// The whole-number sums of the measure area's rows (see AreaSums), exact on every path.
struct AreaTotals {
    std::uint64_t horizontal = 0;
    std::uint64_t vertical = 0;
    std::uint64_t level = 0;
    std::uint64_t bright_level = 0;
    std::uint64_t bright_count = 0;

    bool operator==(const AreaTotals&) const = default;
};

// Sums the area of `width` x `height` blue-green-red pixels whose first row begins
// `stride_bytes` after `above` (the area's first pixel in the row above it). Each of these
// rows must hold width + 1 pixels from there: the right-hand neighbour is read.
// `width` is at most 1600.
AreaTotals SumAreaRows(const std::uint8_t* above, std::ptrdiff_t stride_bytes, int width,
                       int height);
// The instruction sets (Highway's target bits) the vector sums are built for; the run-time
// choice takes the best of these the processor has.
std::int64_t AreaSumTargets();
// The same sums one byte at a time.
AreaTotals SumAreaRowsScalar(const std::uint8_t* above, std::ptrdiff_t stride_bytes, int width,
                             int height);

} // namespace korvane
