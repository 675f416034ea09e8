/*
 * Checks that DisplayPicture scales a frame to a picture 640 pixels wide at a chosen height, and
 * that it keeps its picture memory between calls. Frames come from syntheticFrame with rowLevel,
 * so a picture row's green byte shows which frame row it was taken from, and red stays at the
 * synthetic 7. The parameterised test samples three rows at both edge columns. The second test
 * follows the memory behind successive render results.
 */
#include "video/display_picture.h"

#include "tests/video/synthetic_frame.h"

#include <gtest/gtest.h>

#include <array>
#include <utility>

namespace korvane {
namespace {

// Every frame row has its own level, so a picture row tells which frame row it shows.
int rowLevel(int, int y) {
    return y % 256;
}

struct PictureCase {
    const char* name;
    int frame_width, frame_height;
    int height_px;
    // Picture rows and the frame rows they show: the top, the middle and the bottom.
    std::array<std::pair<int, int>, 3> rows;
};

class ShownPicture : public ::testing::TestWithParam<PictureCase> {};

TEST_P(ShownPicture, HoldsTheFrameRowsSpreadOverItsHeight) {
    const PictureCase& c = GetParam();
    const OwnedFrame frame = syntheticFrame(c.frame_width, c.frame_height, rowLevel);
    DisplayPicture display;
    const QImage& picture = display.render(frame.view(), c.height_px);
    ASSERT_EQ(picture.size(), QSize(640, c.height_px));
    for (const auto& [y, frame_row] : c.rows) {
        for (const int x : {0, 639}) {
            EXPECT_EQ(qGreen(picture.pixel(x, y)), frame_row % 256) << x << "," << y;
            EXPECT_EQ(qRed(picture.pixel(x, y)), 7);
        }
    }
}

// Every case fits frame row = floor(y × frame_height / height_px). For example, 479 × 1200 / 480 =
// 1197.5 gives 1197, and 129 × 960 / 259 ≈ 478.1 gives 478.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShownPicture,
    ::testing::Values(
        PictureCase{"Full", 1600, 1200, 480, {{{0, 0}, {240, 600}, {479, 1197}}}},
        PictureCase{"X20HorizontalFit", 1600, 1200, 240, {{{0, 0}, {120, 600}, {239, 1195}}}},
        PictureCase{"X185HorizontalFit", 1280, 960, 259, {{{0, 0}, {129, 478}, {258, 956}}}},
        PictureCase{"VerticalFitZoom6", 800, 600, 480, {{{0, 0}, {240, 300}, {479, 598}}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ShownPicture, AChangedHeightIsMadeOnceThenReused) {
    const OwnedFrame frame = syntheticFrame(1600, 1200, rowLevel);
    DisplayPicture display;
    display.render(frame.view(), 240);
    display.render(frame.view(), 240);
    // The two calls above settle the height of 240. From here on the display is expected to return
    // two images in turn and to keep their memory while the height does not change.
    const uchar* first = display.render(frame.view(), 240).constBits();
    const uchar* second = display.render(frame.view(), 240).constBits();
    EXPECT_NE(first, second) << "two pictures in turn";
    EXPECT_EQ(display.render(frame.view(), 240).constBits(), first);
    EXPECT_EQ(display.render(frame.view(), 240).constBits(), second);
    EXPECT_EQ(display.render(frame.view(), 480).height(), 480);
}

} // namespace
} // namespace korvane
