/*
 * Builds the camera frames and the measure scene the benchmarks share: a rendered test target or
 * seeded noise, each 1600 x 1200 blue-green-red without row padding. It also builds the
 * zoom-step-1 crop with its measure area. The vectors own the bytes, while ViewOf and
 * MakeMeasureScene return views into them, so each vector must outlive its views.
 */
#include "bench/camera_frame.h"

#include "common/constants.h"
#include "sim/test_target.h"
#include "video/zoom_capture.h"

#include <random>

namespace korvane {

namespace {
// Slightly out of focus, as most frames are while the operator focuses.
constexpr int BlurRadius = 2;
} // namespace

std::vector<std::uint8_t> TargetFrameBytes() {
    TestTarget target(CapWidth, CapHeight);
    std::vector<std::uint8_t> bgr(static_cast<std::size_t>(CapWidth) * CapHeight * 3);
    target.render(BlurRadius, bgr.data());
    return bgr;
}

FrameView ViewOf(const std::vector<std::uint8_t>& bgr) {
    // The stride is exactly three bytes a pixel because the rows carry no padding.
    return FrameView{bgr.data(), CapWidth, CapHeight, CapWidth * 3};
}

std::vector<std::uint8_t> RandomColourFrameBytes() {
    std::vector<std::uint8_t> bgr(static_cast<std::size_t>(CapWidth) * CapHeight * 3);
    // A fixed seed makes every run time the same bytes.
    std::mt19937 random(29);
    for (std::uint8_t& byte : bgr) {
        byte = static_cast<std::uint8_t>(random());
    }
    return bgr;
}

MeasureScene MakeMeasureScene(const FrameView& camera_frame) {
    MeasureScene scene;
    scene.settings.MSx = BenchAreaSize;
    scene.settings.MSy = BenchAreaSize;
    ZoomCapture(camera_frame, 1, scene.settings, scene.frame);
    // The area is placed after ZoomCapture because it takes the crop's width and height.
    scene.area = MeasureAreaOf(scene.settings, BenchStartX, BenchStartY, scene.frame.width,
                               scene.frame.height);
    return scene;
}

} // namespace korvane
