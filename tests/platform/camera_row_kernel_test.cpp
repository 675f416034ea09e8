#include "platform/camera_row_kernel.h"

#include "platform/frame_conversion.h"
#include "tests/simd_targets.h"

#include <gtest/gtest.h>

#include <random>
#include <tuple>
#include <vector>

namespace korvane {
namespace {

// A camera frame of random bytes whose buffers end with its last byte, so that a vector read
// past the frame would show (and the address sanitizer would catch it).
struct RandomCameraFrame {
    RandomCameraFrame(PixelLayout layout, int width, int height, int padding) {
        const bool two_planes = layout == PixelLayout::Nv12 || layout == PixelLayout::Nv21;
        int row0 = width;
        if (layout == PixelLayout::Bgr24 || layout == PixelLayout::Rgb24) {
            row0 = 3 * width;
        } else if (layout == PixelLayout::Yuyv || layout == PixelLayout::Uyvy) {
            row0 = 4 * ((width + 1) / 2);
        } else if (layout != PixelLayout::Mono8 && !two_planes) {
            row0 = 4 * width;
        }
        const int row1 = 2 * ((width + 1) / 2);
        source.layout = layout;
        source.width = width;
        source.height = height;
        source.stride_bytes[0] = row0 + padding;
        planes[0].resize(static_cast<std::size_t>(source.stride_bytes[0]) * (height - 1) + row0);
        if (two_planes) {
            source.stride_bytes[1] = row1 + padding;
            planes[1].resize(
                static_cast<std::size_t>(source.stride_bytes[1]) * ((height + 1) / 2 - 1) + row1);
        }
        std::mt19937 random(23);
        for (int p = 0; p < 2; ++p) {
            for (std::uint8_t& byte : planes[p]) {
                byte = static_cast<std::uint8_t>(random());
            }
            source.plane[p] = planes[p].empty() ? nullptr : planes[p].data();
            source.plane_bytes[p] = planes[p].size();
        }
    }

    std::vector<std::uint8_t> planes[2];
    SourceFrame source;
};

struct Geometry {
    int source_width;
    int source_height;
    int output_width;
    int output_height;
    int padding;
};

// The camera sizes the program meets (same size, 16:9 cut and enlarged, a small webcam
// enlarged), odd sizes, and rows without padding, so that the last row ends the buffer.
const Geometry Geometries[] = {
    {1600, 1200, 1600, 1200, 0}, {1920, 1080, 161, 121, 0}, {640, 480, 403, 301, 5},
    {333, 251, 160, 120, 3},     {41, 29, 40, 30, 0},       {17, 13, 80, 60, 1},
};

const PixelLayout Layouts[] = {
    PixelLayout::Bgr24,  PixelLayout::Rgb24,  PixelLayout::Bgrx32, PixelLayout::Rgbx32,
    PixelLayout::Xrgb32, PixelLayout::Xbgr32, PixelLayout::Mono8,  PixelLayout::Yuyv,
    PixelLayout::Uyvy,   PixelLayout::Nv12,   PixelLayout::Nv21,
};

std::vector<std::uint8_t> BytesOf(const FrameView& view) {
    return {view.bgr, view.bgr + static_cast<long>(view.height) * view.stride_bytes};
}

class CameraRowKernel : public ::testing::TestWithParam<std::tuple<PixelLayout, Geometry>> {};

TEST_P(CameraRowKernel, VectorCodeOfEveryInstructionSetEqualsTheScalarConversion) {
    const auto [layout, g] = GetParam();
    const RandomCameraFrame frame(layout, g.source_width, g.source_height, g.padding);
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
