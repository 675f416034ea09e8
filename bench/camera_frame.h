#pragma once

#include "common/records.h"
#include "platform/frame.h"
#include "video/measurement.h"

#include <cstdint>
#include <vector>

namespace korvane {

// The display point the measure area is centred on: the middle of the 640 x 480 picture.
inline constexpr int BenchStartX = 320;
inline constexpr int BenchStartY = 240;
// The largest measure area the operator can choose.
inline constexpr int BenchAreaSize = 1000;

// A 1600 x 1200 camera frame of the test target, blue-green-red rows without padding.
std::vector<std::uint8_t> TargetFrameBytes();
FrameView ViewOf(const std::vector<std::uint8_t>& bgr);

// The crop of zoom step 1 (the whole camera frame) and the 1000 x 1000 area the window
// measures in it, as the frame event finds them; valid while the camera frame lives.
struct MeasureScene {
    Setup settings;
    FrameView frame;
    MeasureArea area;
};
MeasureScene MakeMeasureScene(const FrameView& camera_frame);

// A 1600 x 1200 camera frame of random bytes: every colour differs, unlike the grey target.
std::vector<std::uint8_t> RandomColourFrameBytes();

} // namespace korvane
