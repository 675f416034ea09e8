#pragma once

#include <cstddef>
#include <cstdint>

namespace korvane {

// Memory floors written with AVX2 by hand, so that they read and write 32 bytes an
// instruction at any optimisation level. Without AVX2 (or off x86) they are not available.
bool HasAvx2Floor();

// The sum of `row_bytes` bytes of each of `rows` rows `stride_bytes` apart: sums of absolute
// differences against zero, 32 bytes an instruction, four independent sums.
std::uint64_t SumBytesAvx2(const std::uint8_t* first, int rows, int row_bytes,
                           std::ptrdiff_t stride_bytes);

// `bytes` bytes copied 32 at a time.
void CopyBytesAvx2(std::uint8_t* to, const std::uint8_t* from, std::size_t bytes);

} // namespace korvane
