#pragma once

#include <cstdint>
#include <vector>

namespace korvane {

// The working frame: the centred crop of the camera frame, three bytes a pixel (blue, green,
// red), rows top to bottom without padding. Its buffer is kept for the whole run and only
// re-sized, so no frame allocates once the first has arrived.
class WorkingFrame {
  public:
    WorkingFrame();

    void resize(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }
    int strideBytes() const { return width_ * 3; }
    std::uint8_t* row(int y) { return bytes_.data() + static_cast<long>(y) * strideBytes(); }
    const std::uint8_t* row(int y) const {
        return bytes_.data() + static_cast<long>(y) * strideBytes();
    }
    const std::uint8_t* data() const { return bytes_.data(); }

  private:
    std::vector<std::uint8_t> bytes_;
    int width_ = 0;
    int height_ = 0;
};

} // namespace korvane
