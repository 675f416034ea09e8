#include "platform/camera_row_kernel.h"

#include "platform/frame_conversion.h"
#include "tests/platform/random_camera_frame.h"
#include "tests/simd_targets.h"

#include <gtest/gtest.h>

#include <random>
#include <tuple>
#include <vector>

namespace korvane {
namespace {

struct Geometry {
    int source_width;
    int source_height;
    int output_width;
    int output_height;
    int padding;
};

// The camera sizes the program meets (same size, 16:9 cut and enlarged, a small webcam
// enlarged), odd sizes, and rows without padding, so that the last row ends the buffer. Frames
// whose columns are kept one for one (turned, so they fall) are converted from whole vectors,
// the rest gathered: an odd width kept whole with rows cut, an odd size kept whole, and a
// frame one pixel too wide, whose columns fall by one with a single step of two.
const Geometry Geometries[] = {
    {1600, 1200, 1600, 1200, 0}, {1920, 1080, 161, 121, 0}, {640, 480, 403, 301, 5},
    {333, 251, 160, 120, 3},     {41, 29, 40, 30, 0},       {17, 13, 80, 60, 1},
    {333, 251, 333, 249, 3},     {161, 121, 161, 121, 0},   {1601, 1201, 1600, 1200, 1},
};

const PixelLayout Layouts[] = {
    PixelLayout::Bgr24,      PixelLayout::Rgb24,      PixelLayout::Bgrx32,
    PixelLayout::Rgbx32,     PixelLayout::Xrgb32,     PixelLayout::Xbgr32,
    PixelLayout::Mono8,      PixelLayout::Yuyv,       PixelLayout::Uyvy,
    PixelLayout::Nv12,       PixelLayout::Nv21,       PixelLayout::BayerRggb8,
    PixelLayout::BayerBggr8, PixelLayout::BayerGrbg8, PixelLayout::BayerGbrg8,
};

std::vector<std::uint8_t> BytesOf(const FrameView& view) {
    return {view.bgr, view.bgr + static_cast<long>(view.height) * view.stride_bytes};
}

class CameraRowKernel : public ::testing::TestWithParam<std::tuple<PixelLayout, Geometry>> {};

TEST_P(CameraRowKernel, VectorCodeOfEveryInstructionSetEqualsTheScalarConversion) {
    const auto [layout, g] = GetParam();
    const RandomCameraFrame frame(layout, g.source_width, g.source_height, g.padding, 23u);
    FrameConverter scalar(g.output_width, g.output_height, KernelPath::Scalar);
    ASSERT_EQ(scalar.convert(frame.source), ConversionError::None);
    const std::vector<std::uint8_t> expected = BytesOf(scalar.view());
    ForEachSimdTarget([&] {
        FrameConverter vector(g.output_width, g.output_height, KernelPath::Vector);
        ASSERT_EQ(vector.convert(frame.source), ConversionError::None);
        EXPECT_EQ(BytesOf(vector.view()), expected)
            << PixelLayoutName(layout) << " " << g.source_width << " x " << g.source_height;
    });
}

INSTANTIATE_TEST_SUITE_P(LayoutsAndSizes, CameraRowKernel,
                         ::testing::Combine(::testing::ValuesIn(Layouts),
                                            ::testing::ValuesIn(Geometries)));

} // namespace
} // namespace korvane
