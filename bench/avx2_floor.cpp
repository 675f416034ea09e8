/*
 * Provides the memory-floor routines in two forms: AVX2 bodies when building for x86-64 with GCC
 * or Clang, and otherwise stubs that report no AVX2 and do nothing. The AVX2 bodies are compiled
 * for that instruction set whatever the build's target, so callers must check HasAvx2Floor at run
 * time before calling the other two. SumBytesAvx2 reads strided rows into a byte sum.
 * ReadWriteBytesAvx2 streams one buffer into another in slices.
 */
#include "bench/avx2_floor.h"

#include <algorithm>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
// Set only where the intrinsics and the target attribute compile; it chooses which set of
// definitions below is built.
#define KORVANE_AVX2_FLOOR 1
#endif

namespace korvane {

#ifdef KORVANE_AVX2_FLOOR

bool HasAvx2Floor() {
    // Asks the running processor, not the build flags, so one binary can also run where AVX2 is
    // absent.
    return __builtin_cpu_supports("avx2");
}

__attribute__((target("avx2"))) std::uint64_t
SumBytesAvx2(const std::uint8_t* first, int rows, int row_bytes, std::ptrdiff_t stride_bytes) {
    const __m256i zero = _mm256_setzero_si256();
    // Four accumulators let the four loads of each 128-byte step add into separate registers, so
    // no add waits on the one before it.
    __m256i sums[4] = {zero, zero, zero, zero};
    std::uint64_t tail = 0;
    for (int y = 0; y < rows; ++y) {
        // y is widened to ptrdiff_t by the multiplication, so a negative stride walks upwards
        // through memory.
        const std::uint8_t* row = first + y * stride_bytes;
        int x = 0;
        for (; x + 128 <= row_bytes; x += 128) {
            for (int i = 0; i < 4; ++i) {
                const __m256i bytes =
                    _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + x + 32 * i));
                // A sum of absolute differences against zero adds each group of 8 bytes into one
                // 64-bit lane, at most 2040 a load.
                sums[i] = _mm256_add_epi64(sums[i], _mm256_sad_epu8(bytes, zero));
            }
        }
        // Whole 32-byte blocks left after the 128-byte steps go into the first accumulator, and
        // the last bytes go one by one into tail; e.g. row_bytes 4800 gives 37 steps of 128 (4736
        // bytes), then two blocks of 32 and no tail.
        for (; x + 32 <= row_bytes; x += 32) {
            const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + x));
            sums[0] = _mm256_add_epi64(sums[0], _mm256_sad_epu8(bytes, zero));
        }
        for (; x < row_bytes; ++x) {
            tail += row[x];
        }
    }
    const __m256i all =
        _mm256_add_epi64(_mm256_add_epi64(sums[0], sums[1]), _mm256_add_epi64(sums[2], sums[3]));
    // alignas(32) is needed because _mm256_store_si256 requires a 32-byte aligned address.
    alignas(32) std::uint64_t lanes[4];
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), all);
    return lanes[0] + lanes[1] + lanes[2] + lanes[3] + tail;
}

__attribute__((target("avx2"))) void ReadWriteBytesAvx2(const std::uint8_t* from,
                                                        std::size_t from_bytes, std::uint8_t* to,
                                                        std::size_t to_bytes, int slices) {
    __m256i unstored = _mm256_setzero_si256();
    for (int s = 0; s < slices; ++s) {
        // Slice bounds come from integer division of bytes times s by slices, so the slices tile
        // each buffer without gaps, and slices must be positive. Each slice rounds its share down
        // to 32-byte pieces; e.g. 5,760,000 bytes in 1200 slices is 4800 bytes, or 150 pieces,
        // each.
        const std::uint8_t* read = from + from_bytes * s / slices;
        std::uint8_t* write = to + to_bytes * s / slices;
        const std::size_t reads = (from_bytes * (s + 1) / slices - from_bytes * s / slices) / 32;
        const std::size_t writes = (to_bytes * (s + 1) / slices - to_bytes * s / slices) / 32;
        // Each piece read is written, as a conversion's loads feed its stores; a frame that
        // grows writes its last piece again, one that shrinks reads on without writing.
        __m256i piece = _mm256_setzero_si256();
        // When a slice writes more pieces than it reads and has read none, it stores zeros.
        for (std::size_t k = 0; k < std::max(reads, writes); ++k) {
            if (k < reads) {
                piece = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(read + 32 * k));
            }
            if (k < writes) {
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(write + 32 * k), piece);
            } else {
                // Folding every unwritten piece into one register keeps those loads feeding a live
                // value.
                unstored = _mm256_xor_si256(unstored, piece);
            }
        }
    }
    // The pieces read but not written are read all the same.
    asm volatile("" : : "x"(unstored));
}

#else

// Stubs for other builds: HasAvx2Floor reports false, SumBytesAvx2 returns 0, and
// ReadWriteBytesAvx2 touches nothing.
bool HasAvx2Floor() {
    return false;
}

std::uint64_t SumBytesAvx2(const std::uint8_t*, int, int, std::ptrdiff_t) {
    return 0;
}

void ReadWriteBytesAvx2(const std::uint8_t*, std::size_t, std::uint8_t*, std::size_t, int) {}

#endif

} // namespace korvane
