#pragma once

#include <array>
#include <cstdint>

namespace korvane {

// The camera's contrast adjustment done in software: 50 leaves the picture as it is,
// lower values flatten it toward mid grey, higher values steepen it (clipped to 0..255).
class ContrastLut {
  public:
    explicit ContrastLut(int contrast = 50);
    void setContrast(int contrast); // clamped to 0..100
    int contrast() const { return contrast_; }
    bool isNeutral() const { return contrast_ == 50; }
    std::uint8_t operator()(std::uint8_t level) const { return table_[level]; }
    // Applies the table to `count` bytes in place.
    void apply(std::uint8_t* bytes, long count) const;

  private:
    int contrast_ = 50;
    std::array<std::uint8_t, 256> table_{};
};

} // namespace korvane
