#pragma once

#include <cstdint>
#include <vector>

namespace korvane {

// The collimator's test target as the camera sees it through a lens: a grey-level picture
// with edges in both directions and a range of levels (some above 225), blurred by a radius.
class TestTarget {
  public:
    TestTarget(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }

    // Writes the picture blurred by `blur_radius` pixels (0 is sharp) as blue-green-red
    // rows of `width * 3` bytes into `bgr`, which must hold width * height * 3 bytes.
    // Allocates nothing after the first call.
    void render(int blur_radius, std::uint8_t* bgr) { render(blur_radius, blur_radius, bgr); }
    // Blurred by different radii along the rows and down the columns, as an astigmatic lens
    // blurs lines of one direction more than the other.
    void render(int horizontal_radius, int vertical_radius, std::uint8_t* bgr);

    const std::vector<std::uint8_t>& sharp() const { return sharp_; }

  private:
    int width_;
    int height_;
    std::vector<std::uint8_t> sharp_;     // grey levels, one byte a pixel
    std::vector<std::uint32_t> row_sums_; // scratch for the box blur
    std::vector<std::uint8_t> blurred_;   // scratch
};

} // namespace korvane
