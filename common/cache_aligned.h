#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

namespace korvane {

// Allocates on cache-line boundaries, so that whole-vector stores into a frame never straddle
// two lines (a straddling store costs two).
template <typename T> struct CacheAlignedAllocator {
    using value_type = T;
    static constexpr std::align_val_t Alignment{64};

    CacheAlignedAllocator() = default;
    template <typename U> CacheAlignedAllocator(const CacheAlignedAllocator<U>&) {}

    T* allocate(std::size_t count) {
        return static_cast<T*>(::operator new(count * sizeof(T), Alignment));
    }
    void deallocate(T* p, std::size_t) { ::operator delete(p, Alignment); }

    template <typename U> bool operator==(const CacheAlignedAllocator<U>&) const { return true; }
};

// Bytes of a frame, starting on a cache line.
using CacheAlignedBytes = std::vector<std::uint8_t, CacheAlignedAllocator<std::uint8_t>>;

} // namespace korvane
