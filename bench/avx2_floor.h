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

// Reads `from_bytes` bytes and writes `to_bytes` bytes, 32 an instruction, in `slices` slices
// that each read their share and write theirs, the pieces read written as they come: the memory
// traffic of a conversion that reads a camera frame once and writes the kept frame once, row by
// row. A slice's last bytes short of 32 are neither read nor written.
void ReadWriteBytesAvx2(const std::uint8_t* from, std::size_t from_bytes, std::uint8_t* to,
                        std::size_t to_bytes, int slices);

} // namespace korvane
