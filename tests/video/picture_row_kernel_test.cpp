#include "video/picture_row_kernel.h"

#include "tests/simd_targets.h"
#include "tests/video/random_colour_frame.h"
#include "video/display_picture.h"
#include "video/working_frame.h"

#include <gtest/gtest.h>

#include <QImage>

#include <random>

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
    const WorkingFrame frame = RandomColourFrame(c.frame_width, c.frame_height, 5u);
    DisplayPicture scalar(KernelPath::Scalar);
    const QImage expected = scalar.render(frame, c.height_px).copy();
    ForEachSimdTarget([&] {
        DisplayPicture vector(KernelPath::Vector);
        EXPECT_EQ(vector.render(frame, c.height_px), expected)
            << c.frame_width << " x " << c.frame_height << " to " << c.height_px;
    });
}

INSTANTIATE_TEST_SUITE_P(Sizes, PictureRowKernel, ::testing::ValuesIn(PictureSizes));

} // namespace
} // namespace korvane
