#pragma once

#include "common/kernel_path.h"

#include <cstddef>
#include <cstdint>

namespace korvane {

// Fills `count` picture pixels (0xFFRRGGBB) from the blue-green-red bytes at `source`: pixel i
// from the three bytes at byte offset offsets[i]. Offsets run up or down monotonically; only
// `readable_bytes` bytes from `source` are read.
void SamplePictureRow(const std::uint8_t* source, std::size_t readable_bytes,
                      const std::int32_t* offsets, int count, std::uint32_t* target,
                      KernelPath path);

} // namespace korvane
