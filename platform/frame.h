#pragma once

#include <chrono>
#include <cstdint>

namespace korvane {

// A camera frame as handed to the frame event: rows top to bottom, three bytes a pixel
// in the order blue, green, red. Valid only during the call that receives it.
struct FrameView {
    const std::uint8_t* bgr = nullptr;
    int width = 0;
    int height = 0;
    int stride_bytes = 0;
    // When the program got the frame from the camera, before it waited for the window thread:
    // the moment its contrast is paired with the carriage's reported positions.
    std::chrono::steady_clock::time_point received{};

    const std::uint8_t* row(int y) const { return bgr + static_cast<long>(y) * stride_bytes; }
};

} // namespace korvane
