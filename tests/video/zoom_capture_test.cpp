/*
 * Tests ZoomCapture, which cuts a centred crop from the camera frame for a zoom step or squeeze
 * fit and sets the setup's image scales to match. Each byte of CameraFrame depends on its
 * position, so sampled crop pixels can be traced back to their exact source column and row. The
 * parameterised cases check the crop size, the scales, the preserved timestamp and the bytes at
 * nine points. A separate test expects a frame smaller than the camera's size to be refused.
 */
#include "video/zoom_capture.h"

#include "common/constants.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace korvane {
namespace {

// A camera frame whose every byte tells where it came from: blue = x % 251, green = y % 241,
// red = (x + y) % 239.
struct CameraFrame {
    CameraFrame() : bytes(static_cast<std::size_t>(CapWidth) * CapHeight * 3) {
        for (int y = 0; y < CapHeight; ++y) {
            for (int x = 0; x < CapWidth; ++x) {
                std::uint8_t* p = &bytes[(static_cast<std::size_t>(y) * CapWidth + x) * 3];
                p[0] = static_cast<std::uint8_t>(x % 251);
                p[1] = static_cast<std::uint8_t>(y % 241);
                p[2] = static_cast<std::uint8_t>((x + y) % 239);
            }
        }
    }
    FrameView view() const { return {bytes.data(), CapWidth, CapHeight, CapWidth * 3, received}; }
    std::chrono::steady_clock::time_point received{std::chrono::seconds(42)};
    std::vector<std::uint8_t> bytes;
};

struct CropCase {
    const char* name;
    int zoom;
    int squeeze;
    int squeeze_fit;
    int width, height;
    int first_x, first_y;
    double scale_x, scale_y;
};

class Crop : public ::testing::TestWithParam<CropCase> {};

TEST_P(Crop, IsTheCentredPartOfTheFrameByteForByte) {
    // Static, so the whole frame is filled once and shared by all cases.
    static const CameraFrame camera;
    const CropCase& c = GetParam();
    korvane::Setup s;
    s.Squeeze = c.squeeze;
    s.SqueezeFit = c.squeeze_fit;
    FrameView zoom;
    ASSERT_TRUE(ZoomCapture(camera.view(), c.zoom, s, zoom));
    ASSERT_EQ(zoom.width, c.width);
    ASSERT_EQ(zoom.height, c.height);
    EXPECT_DOUBLE_EQ(s.ScaleImageX, c.scale_x);
    EXPECT_DOUBLE_EQ(s.ScaleImageY, c.scale_y);
    EXPECT_EQ(zoom.received, camera.received) << "auto focus pairs the crop's contrast by it";
    // The first, middle and last rows and columns are sampled, so a crop shifted or shortened by a
    // single pixel changes the bytes read.
    for (int y : {0, c.height / 2, c.height - 1}) {
        for (int x : {0, c.width / 3, c.width - 1}) {
            const std::uint8_t* got = zoom.row(y) + 3 * x;
            const int sx = c.first_x + x;
            const int sy = c.first_y + y;
            EXPECT_EQ(got[0], sx % 251) << x << "," << y;
            EXPECT_EQ(got[1], sy % 241) << x << "," << y;
            EXPECT_EQ(got[2], (sx + sy) % 239)
                << x << "," << y << " (all three bytes of the last pixel too)";
        }
    }
}

// Crops are centred, and each scale is the crop size divided by 640 across and by 480 down. Step 6
// keeps 800 × 600 from (400, 300), giving 1.25 both ways. Vertical fit narrows only the width to
// 800, giving scale_x 1.25 and scale_y 2.5. Steps 0 and 7 fall back to the full frame.
INSTANTIATE_TEST_SUITE_P(
    Cases, Crop,
    ::testing::Values(CropCase{"Step1", 1, 0, 0, 1600, 1200, 0, 0, 2.5, 2.5},
                      CropCase{"Step6", 6, 0, 0, 800, 600, 400, 300, 1.25, 1.25},
                      CropCase{"Step3", 3, 0, 0, 1280, 960, 160, 120, 2.0, 2.0},
                      CropCase{"VerticalFit", 1, 2, 1, 800, 1200, 400, 0, 1.25, 2.5},
                      CropCase{"HorizontalFitKeepsTheWidth", 1, 2, 0, 1600, 1200, 0, 0, 2.5, 2.5},
                      CropCase{"StepZeroCountsAsOne", 0, 0, 0, 1600, 1200, 0, 0, 2.5, 2.5},
                      CropCase{"StepSevenCountsAsOne", 7, 0, 0, 1600, 1200, 0, 0, 2.5, 2.5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Crop, ASmallerFrameIsLeftAlone) {
    std::vector<std::uint8_t> small(800 * 600 * 3);
    korvane::Setup s;
    s.ScaleImageX = 9;
    FrameView zoom;
    // The 800 × 600 frame is expected to be refused: the call returns false, ScaleImageX keeps its
    // 9, and the output view stays empty.
    EXPECT_FALSE(ZoomCapture({small.data(), 800, 600, 2400}, 1, s, zoom));
    EXPECT_EQ(s.ScaleImageX, 9);
    EXPECT_EQ(zoom.bgr, nullptr);
}

} // namespace
} // namespace korvane
