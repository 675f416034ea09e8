#pragma once

#include "platform/frame.h"

#include <cstdint>
#include <vector>

namespace korvane {

// A test's frame that owns its bytes, three a pixel (blue, green, red), rows top to bottom
// without padding; view() shows it as the camera's frames are shown.
class OwnedFrame {
  public:
    void resize(int width, int height) {
        width_ = width;
        height_ = height;
        bytes_.resize(static_cast<std::size_t>(width) * height * 3);
    }
    int width() const { return width_; }
    int height() const { return height_; }
    int strideBytes() const { return width_ * 3; }
    std::uint8_t* row(int y) { return bytes_.data() + static_cast<long>(y) * strideBytes(); }
    const std::uint8_t* row(int y) const {
        return bytes_.data() + static_cast<long>(y) * strideBytes();
    }
    const std::uint8_t* data() const { return bytes_.data(); }
    FrameView view() const { return {bytes_.data(), width_, height_, strideBytes()}; }

  private:
    std::vector<std::uint8_t> bytes_;
    int width_ = 0;
    int height_ = 0;
};

} // namespace korvane
