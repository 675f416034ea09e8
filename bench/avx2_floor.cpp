#include "bench/avx2_floor.h"

#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define KORVANE_AVX2_FLOOR 1
#endif

namespace korvane {

#ifdef KORVANE_AVX2_FLOOR

bool HasAvx2Floor() {
    return __builtin_cpu_supports("avx2");
}

__attribute__((target("avx2"))) std::uint64_t
SumBytesAvx2(const std::uint8_t* first, int rows, int row_bytes, std::ptrdiff_t stride_bytes) {
    const __m256i zero = _mm256_setzero_si256();
    __m256i sums[4] = {zero, zero, zero, zero};
    std::uint64_t tail = 0;
    for (int y = 0; y < rows; ++y) {
        const std::uint8_t* row = first + y * stride_bytes;
        int x = 0;
        for (; x + 128 <= row_bytes; x += 128) {
            for (int i = 0; i < 4; ++i) {
                const __m256i bytes =
                    _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + x + 32 * i));
                sums[i] = _mm256_add_epi64(sums[i], _mm256_sad_epu8(bytes, zero));
            }
        }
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
    alignas(32) std::uint64_t lanes[4];
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), all);
    return lanes[0] + lanes[1] + lanes[2] + lanes[3] + tail;
}

__attribute__((target("avx2"))) void CopyBytesAvx2(std::uint8_t* to, const std::uint8_t* from,
                                                   std::size_t bytes) {
    std::size_t i = 0;
    for (; i + 128 <= bytes; i += 128) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i + 32));
        const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i + 64));
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i + 96));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i), a);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i + 32), b);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i + 64), c);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i + 96), d);
    }
    std::memcpy(to + i, from + i, bytes - i);
}

#else

bool HasAvx2Floor() {
    return false;
}

std::uint64_t SumBytesAvx2(const std::uint8_t*, int, int, std::ptrdiff_t) {
    return 0;
}

void CopyBytesAvx2(std::uint8_t* to, const std::uint8_t* from, std::size_t bytes) {
    std::memcpy(to, from, bytes);
}

#endif

} // namespace korvane
