/*
 * Checks a frame converter against slow reference reads of the same frame. For every pixel layout
 * and several source and output sizes, a random camera frame with padded rows is converted. The
 * result is compared byte for byte with ReferenceOutput, which crops the source around its centre
 * to the output's proportions, samples each output pixel's centre and turns the picture by 180
 * degrees. ReferencePixel supplies the colours, reading packed, YUV and Bayer layouts directly.
 * Other tests check the standard BT.601 colours and the corners of a full-size frame. They also
 * check that a damaged frame is refused with its own error while the last converted picture stays
 * in the view.
 */
#include "platform/frame_conversion.h"

#include "tests/platform/random_camera_frame.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace korvane {
namespace {

using Bgr = std::array<std::uint8_t, 3>;

// Bytes after each row of the test frames, so that a conversion must follow the stride.
constexpr int frame_padding = 3;

// Limits an intermediate colour to the byte range, so -7 gives 0 and 300 gives 255.
std::uint8_t Clamped(int value) {
    return static_cast<std::uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
}

// ITU-R BT.601, video levels, in its common 8-bit integer form.
Bgr FromYuv(int y, int u, int v) {
    // The results are in blue, green, red order; the +128 rounds before the shift by 8 divides by
    // 256. For example, y=235, u=v=128 gives c=219, and (298*219+128)>>8 = 65390>>8 = 255 in every
    // channel, which is white.
    const int c = y - 16;
    const int d = u - 128;
    const int e = v - 128;
    return {Clamped((298 * c + 516 * d + 128) >> 8),
            Clamped((298 * c - 100 * d - 208 * e + 128) >> 8),
            Clamped((298 * c + 409 * e + 128) >> 8)};
}

// The colour (0 blue, 1 green, 2 red) of mosaic pixel (x, y).
int MosaicColour(PixelLayout layout, int x, int y) {
    // Each layout names its 2x2 tile from the top left. For BayerRggb8, (0,0) is red (2), (1,1) is
    // blue (0), and (1,0) and (0,1) are green. The default branch serves BayerGbrg8, where (1,0)
    // is blue and (0,1) is red.
    const bool even_x = x % 2 == 0;
    const bool even_y = y % 2 == 0;
    switch (layout) {
    case PixelLayout::BayerRggb8:
        return even_x == even_y ? (even_x ? 2 : 0) : 1;
    case PixelLayout::BayerBggr8:
        return even_x == even_y ? (even_x ? 0 : 2) : 1;
    case PixelLayout::BayerGrbg8:
        return even_x == even_y ? 1 : (even_y ? 2 : 0);
    default:
        return even_x == even_y ? 1 : (even_y ? 0 : 2);
    }
}

// The upright picture's pixel (x, y), read the slow and obvious way.
Bgr ReferencePixel(const RandomCameraFrame& frame, int x, int y) {
    const SourceFrame& s = frame.source;
    const auto byte = [&](int offset) { return static_cast<std::uint8_t>(frame.at(0, offset, y)); };
    switch (s.layout) {
    case PixelLayout::Bgr24:
        return {byte(3 * x), byte(3 * x + 1), byte(3 * x + 2)};
    case PixelLayout::Rgb24:
        return {byte(3 * x + 2), byte(3 * x + 1), byte(3 * x)};
    case PixelLayout::Bgrx32:
        return {byte(4 * x), byte(4 * x + 1), byte(4 * x + 2)};
    case PixelLayout::Rgbx32:
        return {byte(4 * x + 2), byte(4 * x + 1), byte(4 * x)};
    case PixelLayout::Xrgb32:
        return {byte(4 * x + 3), byte(4 * x + 2), byte(4 * x + 1)};
    case PixelLayout::Xbgr32:
        return {byte(4 * x + 1), byte(4 * x + 2), byte(4 * x + 3)};
    case PixelLayout::Mono8:
        return {byte(x), byte(x), byte(x)};
    case PixelLayout::Yuyv: {
        // Each 4-byte group holds Y0 U Y1 V for two pixels, and pair is the group's first byte.
        // For x=5, Y is byte 10, U is byte 9 and V is byte 11.
        const int pair = 4 * (x / 2);
        return FromYuv(byte(2 * x), byte(pair + 1), byte(pair + 3));
    }
    case PixelLayout::Uyvy: {
        const int pair = 4 * (x / 2);
        // Here each group is U Y0 V Y1. For x=5, Y is byte 11, U is byte 8 and V is byte 10.
        return FromYuv(byte(2 * x + 1), byte(pair), byte(pair + 2));
    }
    case PixelLayout::Nv12:
    case PixelLayout::Nv21: {
        // Plane 1 holds one interleaved chroma pair per 2x2 block of luma. For x=5, y=3 the pair
        // is bytes 4 and 5 of chroma row 1. NV21 stores the two in the opposite order, so the read
        // values are swapped before FromYuv.
        const int u = frame.at(1, 2 * (x / 2), y / 2);
        const int v = frame.at(1, 2 * (x / 2) + 1, y / 2);
        return s.layout == PixelLayout::Nv12 ? FromYuv(byte(x), u, v) : FromYuv(byte(x), v, u);
    }
    default: {
        // Bilinear demosaic: a missing colour is the mean of that colour's neighbours.
        int sum[3] = {0, 0, 0};
        int count[3] = {0, 0, 0};
        // The 3x3 window is clipped to the frame, so a corner pixel averages only the 4 pixels
        // that exist.
        for (int ny = y - 1; ny <= y + 1; ++ny) {
            for (int nx = x - 1; nx <= x + 1; ++nx) {
                if (nx >= 0 && ny >= 0 && nx < s.width && ny < s.height) {
                    sum[MosaicColour(s.layout, nx, ny)] += frame.at(0, nx, ny);
                    ++count[MosaicColour(s.layout, nx, ny)];
                }
            }
        }
        Bgr pixel{};
        for (int c = 0; c < 3; ++c) {
            // Adding 0.5 before the floor rounds halves upward: a green sum of 21 over 2
            // neighbours gives 10.5, which becomes 11.
            pixel[c] = static_cast<std::uint8_t>(
                std::lround(std::floor(static_cast<double>(sum[c]) / count[c] + 0.5)));
        }
        // The pixel's own colour is taken from its sample and replaces the mean computed for that
        // colour.
        pixel[MosaicColour(s.layout, x, y)] = static_cast<std::uint8_t>(frame.at(0, x, y));
        return pixel;
    }
    }
}

// The expected output: the source cut to the output's proportions around its centre, sampled
// at each output pixel's centre, then turned by 180 degrees.
std::vector<std::uint8_t> ReferenceOutput(const RandomCameraFrame& frame, int width, int height) {
    const int sw = frame.source.width;
    const int sh = frame.source.height;
    const double source_aspect = static_cast<double>(sw) / sh;
    const double output_aspect = static_cast<double>(width) / height;
    // When the source is wider than the output, its full height is kept and the width is cut,
    // otherwise the other way round. For a 13x5 source and 8x6 output: used_w = 40/6 = 6, used_h =
    // 5, left = 3, top = 0.
    const int used_w = source_aspect > output_aspect ? sh * width / height : sw;
    const int used_h = source_aspect > output_aspect ? sh : sw * height / width;
    const int left = (sw - used_w) / 2;
    const int top = (sh - used_h) / 2;
    std::vector<std::uint8_t> out;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int upright_x = width - 1 - x;
            const int upright_y = height - 1 - y;
            // The turn is applied before sampling. In the 13x5 to 8x6 case, output x=0 reads
            // upright x=7, so sx = 3 + int(7.5*6/8) = 8. Output y=0 reads upright y=5, so sy =
            // int(5.5*5/6) = 4.
            const int sx = left + static_cast<int>((upright_x + 0.5) * used_w / width);
            const int sy = top + static_cast<int>((upright_y + 0.5) * used_h / height);
            const Bgr pixel = ReferencePixel(frame, sx, sy);
            out.insert(out.end(), pixel.begin(), pixel.end());
        }
    }
    return out;
}

// Copies 3 bytes per pixel from each row of the view and skips anything past the row, so
// comparisons ignore stride padding.
std::vector<std::uint8_t> BytesOf(const FrameView& view) {
    std::vector<std::uint8_t> bytes;
    for (int y = 0; y < view.height; ++y) {
        bytes.insert(bytes.end(), view.row(y), view.row(y) + 3 * view.width);
    }
    return bytes;
}

struct Geometry {
    int source_width;
    int source_height;
    int output_width;
    int output_height;
};

constexpr Geometry Geometries[] = {
    {7, 5, 7, 5},    // odd width, same size: only the turn
    {8, 6, 8, 6},    // even width, same size
    {13, 5, 8, 6},   // wider than 4:3: cut at both sides, scaled up
    {5, 11, 8, 6},   // taller than 4:3: cut at top and bottom
    {33, 25, 8, 6},  // larger: scaled down
    {19, 9, 16, 12}, // 16:9-like, odd sizes
};

constexpr PixelLayout Layouts[] = {
    PixelLayout::Bgr24,      PixelLayout::Rgb24,      PixelLayout::Bgrx32,
    PixelLayout::Rgbx32,     PixelLayout::Xrgb32,     PixelLayout::Xbgr32,
    PixelLayout::Mono8,      PixelLayout::Yuyv,       PixelLayout::Uyvy,
    PixelLayout::Nv12,       PixelLayout::Nv21,       PixelLayout::BayerRggb8,
    PixelLayout::BayerBggr8, PixelLayout::BayerGrbg8, PixelLayout::BayerGbrg8,
};

// Combined with the lists above, this runs 15 layouts times 6 geometries, which is 90 cases.
class ConversionOfEveryLayout : public ::testing::TestWithParam<std::tuple<PixelLayout, Geometry>> {
};

TEST_P(ConversionOfEveryLayout, MatchesTheReferenceByteForByte) {
    const auto [layout, g] = GetParam();
    const RandomCameraFrame frame(layout, g.source_width, g.source_height, frame_padding, 17u);
    FrameConverter converter(g.output_width, g.output_height);
    ASSERT_EQ(converter.convert(frame.source), ConversionError::None);
    EXPECT_EQ(BytesOf(converter.view()), ReferenceOutput(frame, g.output_width, g.output_height))
        << PixelLayoutName(layout) << " " << g.source_width << " x " << g.source_height;
}

INSTANTIATE_TEST_SUITE_P(LayoutsAndSizes, ConversionOfEveryLayout,
                         ::testing::Combine(::testing::ValuesIn(Layouts),
                                            ::testing::ValuesIn(Geometries)));

TEST(FrameConversion, YuvColoursOfTheStandard) {
    // Video-level white and black, and the 100 % red, green and blue of ITU-R BT.601.
    const struct {
        std::uint8_t y, u, v;
        Bgr bgr;
    } cases[] = {
        {235, 128, 128, {255, 255, 255}}, {16, 128, 128, {0, 0, 0}},   {81, 90, 240, {0, 0, 255}},
        {145, 54, 34, {0, 255, 0}},       {41, 240, 110, {255, 0, 0}},
    };
    for (const auto& c : cases) {
        // Both pixels of the 2x1 YUYV pair get the same Y, so each carries the tested colour; only
        // the first output pixel is checked, within 1 per channel.
        const std::uint8_t pair[4] = {c.y, c.u, c.y, c.v};
        SourceFrame source;
        source.layout = PixelLayout::Yuyv;
        source.width = 2;
        source.height = 1;
        // The plane is a local array holding one row: 4 bytes of stride and 4 bytes in all.
        source.plane[0] = pair;
        source.stride_bytes[0] = 4;
        source.plane_bytes[0] = 4;
        FrameConverter converter(2, 1);
        ASSERT_EQ(converter.convert(source), ConversionError::None);
        for (int channel = 0; channel < 3; ++channel) {
            EXPECT_NEAR(converter.view().bgr[channel], c.bgr[channel], 1)
                << int(c.y) << " " << int(c.u) << " " << int(c.v) << " channel " << channel;
        }
    }
}

TEST(FrameConversion, AFullSizeFrameIsTurnedEndForEnd) {
    // The output is the source's size, so nothing is cropped or scaled and output (x, y) must
    // equal source (1599-x, 1199-y).
    RandomCameraFrame frame(PixelLayout::Bgr24, 1600, 1200, frame_padding, 5u);
    FrameConverter converter(1600, 1200);
    ASSERT_EQ(converter.convert(frame.source), ConversionError::None);
    const FrameView out = converter.view();
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{1599, 0}, std::pair{0, 1199},
                               std::pair{1599, 1199}, std::pair{811, 377}}) {
        const Bgr expected = ReferencePixel(frame, 1599 - x, 1199 - y);
        EXPECT_EQ((Bgr{out.row(y)[3 * x], out.row(y)[3 * x + 1], out.row(y)[3 * x + 2]}), expected)
            << x << ", " << y;
    }
}

// Pairs a label with a change made to a valid frame and the error that conversion must return.
struct DamagedFrame {
    const char* what;
    void (*damage)(SourceFrame&);
    ConversionError error;
};

const DamagedFrame DamagedFrames[] = {
    {"no width", [](SourceFrame& s) { s.width = 0; }, ConversionError::NoPicture},
    {"negative height", [](SourceFrame& s) { s.height = -4; }, ConversionError::NoPicture},
    {"absurd width", [](SourceFrame& s) { s.width = 1 << 20; }, ConversionError::TooLarge},
    {"stride below the row", [](SourceFrame& s) { s.stride_bytes[0] = 10; },
     ConversionError::RowsTooShort},
    {"one byte short", [](SourceFrame& s) { --s.plane_bytes[0]; }, ConversionError::Truncated},
    {"no bytes", [](SourceFrame& s) { s.plane[0] = nullptr; }, ConversionError::Truncated},
    {"chroma plane short",
     [](SourceFrame& s) {
         // The frame stays 8x6, so NV12 needs 3 chroma rows of 8 bytes; only 2 rows are given.
         s.layout = PixelLayout::Nv12;
         s.width = 8;
         s.stride_bytes[0] = 8;
         s.plane[1] = s.plane[0];
         s.stride_bytes[1] = 8;
         s.plane_bytes[1] = 8 * 2;
     },
     ConversionError::Truncated},
    {"mosaic of one row",
     [](SourceFrame& s) {
         s.layout = PixelLayout::BayerRggb8;
         s.height = 1;
     },
     ConversionError::TooSmallBayer},
};

class DamagedFrameConversion : public ::testing::TestWithParam<DamagedFrame> {};

// A good frame is converted first so the view holds a picture. The refused frame must then leave
// those bytes unchanged, and every expected error must have some text.
TEST_P(DamagedFrameConversion, IsRefusedAndTheLastPictureStays) {
    const RandomCameraFrame good(PixelLayout::Bgr24, 8, 6, frame_padding, 3u);
    FrameConverter converter(8, 6);
    ASSERT_EQ(converter.convert(good.source), ConversionError::None);
    const std::vector<std::uint8_t> before = BytesOf(converter.view());

    const RandomCameraFrame other(PixelLayout::Bgr24, 8, 6, frame_padding, 4u);
    SourceFrame damaged = other.source;
    GetParam().damage(damaged);
    EXPECT_EQ(converter.convert(damaged), GetParam().error) << GetParam().what;
    EXPECT_EQ(BytesOf(converter.view()), before) << GetParam().what;
    EXPECT_FALSE(ConversionErrorText(GetParam().error).empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedFrameConversion, ::testing::ValuesIn(DamagedFrames));

} // namespace
} // namespace korvane
