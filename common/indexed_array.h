#pragma once

#include <array>
#include <cassert>
#include <cstddef>

namespace korvane {

// A fixed array indexed from First to Last inclusive, so that code can use the
// instrument's own 1-based row and sample numbers without shifting them by hand.
template <typename T, int First, int Last> class IndexedArray {
    static_assert(Last >= First);

  public:
    static constexpr int first_index = First;
    static constexpr int last_index = Last;
    static constexpr std::size_t count = static_cast<std::size_t>(Last - First + 1);

    T& operator[](int index) {
        assert(index >= First && index <= Last);
        return items_[static_cast<std::size_t>(index - First)];
    }
    const T& operator[](int index) const {
        assert(index >= First && index <= Last);
        return items_[static_cast<std::size_t>(index - First)];
    }
    static constexpr bool contains(int index) { return index >= First && index <= Last; }

    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

  private:
    std::array<T, count> items_{};
};

} // namespace korvane
