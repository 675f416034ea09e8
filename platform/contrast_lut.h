#pragma once

#include <array>
#include <cstdint>

namespace korvane {

// The camera's contrast adjustment done in software: 0 leaves the picture as it is; higher
// values spread the levels away from mid grey, up to three times at 100 (clipped to 0..255).
class ContrastLut {
  public:
    explicit ContrastLut(int contrast = 0);
    void setContrast(int contrast); // clamped to 0..100
    int contrast() const { return contrast_; }
    bool isNeutral() const { return contrast_ == 0; }
    std::uint8_t operator()(std::uint8_t level) const { return table_[level]; }
    // Applies the table to `count` bytes in place.
    void apply(std::uint8_t* bytes, long count) const;

  private:
    int contrast_ = 0;
    std::array<std::uint8_t, 256> table_{};
};

} // namespace korvane
