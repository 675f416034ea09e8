#pragma once

#include "tests/video/owned_frame.h"

#include <cstdint>
#include <random>

namespace korvane {

// Every byte random: the three colours differ, and about one blue byte in nine is above 225.
inline OwnedFrame RandomColourFrame(int width, int height, unsigned seed) {
    OwnedFrame frame;
    frame.resize(width, height);
    std::mt19937 random(seed);
    for (int y = 0; y < height; ++y) {
        for (int i = 0; i < frame.strideBytes(); ++i) {
            frame.row(y)[i] = static_cast<std::uint8_t>(random());
        }
    }
    return frame;
}

} // namespace korvane
