#pragma once

#include "tests/video/owned_frame.h"

#include <functional>

namespace korvane {

// A frame whose blue and green bytes come from a function of the pixel position.
inline OwnedFrame syntheticFrame(int width, int height,
                                 const std::function<int(int x, int y)>& level) {
    OwnedFrame frame;
    frame.resize(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* pixel = frame.row(y) + 3 * x;
            pixel[0] = pixel[1] = static_cast<std::uint8_t>(level(x, y));
            pixel[2] = 7; // red is never measured
        }
    }
    return frame;
}

} // namespace korvane
