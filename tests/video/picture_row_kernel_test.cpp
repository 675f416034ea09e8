#include "video/picture_row_kernel.h"

#include "tests/simd_targets.h"
#include "tests/video/owned_frame.h"
#include "tests/video/random_colour_frame.h"
#include "video/display_picture.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <random>
#include <vector>

namespace korvane {
namespace {

struct PictureSize {
    int frame_width;
    int frame_height;
    int height_px;
};

// Zoom steps 1 and 6, a de-squeezed height, odd sizes, and frames narrower than the picture,
// whose last column is the frame's last byte but two.
const PictureSize PictureSizes[] = {
    {1600, 1200, 480}, {800, 600, 480}, {1280, 960, 259}, {1001, 751, 301},
    {641, 3, 480},     {640, 480, 480}, {7, 5, 480},      {13, 1, 1},
};

class PictureRowKernel : public ::testing::TestWithParam<PictureSize> {};

TEST_P(PictureRowKernel, VectorCodeOfEveryInstructionSetDrawsTheScalarPicture) {
    const PictureSize& c = GetParam();
    const OwnedFrame frame = RandomColourFrame(c.frame_width, c.frame_height, 5u);
    DisplayPicture scalar(KernelPath::Scalar);
    const QImage expected = scalar.render(frame.view(), c.height_px).copy();
    ForEachSimdTarget([&] {
        DisplayPicture vector(KernelPath::Vector);
        EXPECT_EQ(vector.render(frame.view(), c.height_px), expected)
            << c.frame_width << " x " << c.frame_height << " to " << c.height_px;
    });
}

INSTANTIATE_TEST_SUITE_P(Sizes, PictureRowKernel, ::testing::ValuesIn(PictureSizes));

// The window draws a zoom step's crop straight from the camera frame: rows a whole camera row
// apart. A crop in the frame's last corner ends at the buffer's last byte, so a read past the
// crop would leave the buffer (the sanitizer build sees it).
TEST(PictureRowKernel, ACropOfTheCameraFrameDrawsAsItsOwnCopy) {
    constexpr int CameraWidth = 1600;
    constexpr int CameraHeight = 1200;
    constexpr int CropWidth = 801;
    constexpr int CropHeight = 601;
    constexpr int Stride = 3 * CameraWidth;
    std::vector<std::uint8_t> camera(static_cast<std::size_t>(Stride) * CameraHeight);
    std::mt19937 random(17u);
    for (std::uint8_t& byte : camera) {
        byte = static_cast<std::uint8_t>(random());
    }
    const std::uint8_t* first = camera.data() +
                                static_cast<std::size_t>(CameraHeight - CropHeight) * Stride +
                                3 * (CameraWidth - CropWidth);
    const FrameView crop{first, CropWidth, CropHeight, Stride};
    OwnedFrame copy;
    copy.resize(CropWidth, CropHeight);
    for (int y = 0; y < CropHeight; ++y) {
        std::copy_n(crop.row(y), copy.strideBytes(), copy.row(y));
    }
    DisplayPicture scalar(KernelPath::Scalar);
    const QImage expected = scalar.render(copy.view(), 480).copy();
    EXPECT_EQ(DisplayPicture(KernelPath::Scalar).render(crop, 480), expected);
    ForEachSimdTarget(
        [&] { EXPECT_EQ(DisplayPicture(KernelPath::Vector).render(crop, 480), expected); });
}

} // namespace
} // namespace korvane
