/*
 * Checks, for many column maps, that the vector row kernels for camera codings and Bayer mosaics
 * produce the same bytes as their scalar paths. Each test fills a RandomCameraFrame with no
 * padding and describes its planes to a kernel. It builds a ColumnMap from a column pattern and
 * the runs FindColumnRuns finds in it, then converts one row on KernelPath::Scalar as the
 * expectation. It converts that row again on KernelPath::Vector in the callback given to
 * ForEachSimdTarget. Output rows hold three bytes per output pixel, which FirstDifferingPixel uses
 * to name the first wrong pixel.
 */
#include "platform/bayer_row_kernel.h"
#include "platform/camera_row_kernel.h"
#include "platform/frame_conversion.h"
#include "tests/platform/random_camera_frame.h"
#include "tests/simd_targets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <tuple>
#include <vector>

namespace korvane {
namespace {

// Odd, and wider than two of the widest x86 vectors of bytes (64), so that every x86 instruction
// set finds whole groups of consecutive columns and a tail after them.
constexpr int RowWidth = 203;
// With no padding, the last row ends the first plane's buffer, so a kernel that reads row Rows - 1
// beyond its bytes reads outside the allocation.
constexpr int Rows = 3;

// A column map: which source column each output pixel takes. The frame converter only makes
// falling ones for a frame kept one for one; the kernels take rising ones as well.
struct ColumnCase {
    const char* what;
    std::vector<std::int32_t> (*make)();
};

std::vector<std::int32_t> Columns(int count, const std::function<int(int)>& column) {
    std::vector<std::int32_t> columns(count);
    for (int i = 0; i < count; ++i) {
        columns[i] = column(i);
    }
    return columns;
}

// Every map stays within 0 to RowWidth - 1. The enlarged one takes 300 outputs from 202 - i * 2 /
// 3 with integer division, so i = 0 and 1 both give 202, i = 2 gives 201 and i = 299 gives 3. The
// shrunk one gives i + i / 4, so i = 3 gives 3 and i = 4 gives 5, leaving out column 4, and i =
// 159 ends at 198.
const ColumnCase ColumnCases[] = {
    {"rising over the whole row", [] { return Columns(RowWidth, [](int i) { return i; }); }},
    {"rising from an odd column",
     [] { return Columns(RowWidth - 1, [](int i) { return 1 + i; }); }},
    {"falling from the last column",
     [] { return Columns(RowWidth, [](int i) { return RowWidth - 1 - i; }); }},
    {"falling from an odd column",
     [] { return Columns(RowWidth - 1, [](int i) { return RowWidth - 2 - i; }); }},
    {"rising, one column skipped, rising",
     [] { return Columns(RowWidth - 1, [](int i) { return i < 100 ? i : i + 1; }); }},
    {"falling, one column skipped, falling",
     [] {
         // Columns run from 202 down to 126 for i below 77, then from 124 down to 0, so column 125
         // is the one left out.
         return Columns(RowWidth - 1,
                        [](int i) { return i < 77 ? RowWidth - 1 - i : RowWidth - 2 - i; });
     }},
    {"falling, enlarged (columns repeat)",
     [] { return Columns(300, [](int i) { return RowWidth - 1 - i * 2 / 3; }); }},
    {"rising, shrunk (every fifth column left out)",
     [] { return Columns(160, [](int i) { return i + i / 4; }); }},
    {"a single column", [] { return Columns(1, [](int) { return RowWidth / 2; }); }},
};

// The first output pixel where two rows differ, or -1, to say where a failure lies.
int FirstDifferingPixel(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    // Only the common length is compared, and the byte index is divided by 3 because each output
    // pixel takes three bytes: a first differing byte 7 names pixel 2.
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        if (a[i] != b[i]) {
            return static_cast<int>(i / 3);
        }
    }
    // Equal prefixes of different lengths name the first pixel the shorter row lacks.
    return a.size() == b.size() ? -1 : static_cast<int>(std::min(a.size(), b.size()) / 3);
}

std::vector<std::uint8_t> Converted(const std::vector<std::int32_t>& columns,
                                    const std::function<void(std::uint8_t*)>& convert) {
    std::vector<std::uint8_t> out(3 * columns.size());
    convert(out.data());
    return out;
}

// Each camera row coding, with its bytes as the frame converter sets them.
struct CameraCoding {
    PixelLayout layout;
    CameraLayout bytes;
};

// The PixelLayout only decides how RandomCameraFrame sizes and strides its planes; the kernel
// reads the bytes through the CameraLayout alone, so the two halves of an entry must describe the
// same coding.
const CameraCoding CameraCodings[] = {
    {PixelLayout::Bgr24, {RowCoding::Packed, 3, 0, 1, 2}},
    {PixelLayout::Rgb24, {RowCoding::Packed, 3, 2, 1, 0}},
    {PixelLayout::Xrgb32, {RowCoding::Packed, 4, 3, 2, 1}},
    {PixelLayout::Bgrx32, {RowCoding::Packed, 4, 0, 1, 2}},
    {PixelLayout::Mono8, {RowCoding::Packed, 1, 0, 0, 0}},
    {PixelLayout::Yuyv, {RowCoding::PackedYuv, 2, 0, 1, 3}},
    {PixelLayout::Uyvy, {RowCoding::PackedYuv, 2, 1, 0, 2}},
    {PixelLayout::Nv12, {RowCoding::TwoPlaneYuv, 1, 0, 0, 1}},
    {PixelLayout::Nv21, {RowCoding::TwoPlaneYuv, 1, 0, 1, 0}},
};

class CameraRowColumns
    : public ::testing::TestWithParam<std::tuple<CameraCoding, ColumnCase, int>> {};

TEST_P(CameraRowColumns, VectorCodeOfEveryInstructionSetEqualsTheScalarRow) {
    const auto [coding, pattern, y] = GetParam();
    // No padding: the last row's bytes end the buffer.
    const RandomCameraFrame frame(coding.layout, RowWidth, Rows, 0, 31u);
    CameraPlanes planes;
    planes.layout = coding.bytes;
    planes.bytes = frame.source.plane[0];
    planes.readable_bytes = frame.source.plane_bytes[0];
    planes.stride_bytes = frame.source.stride_bytes[0];
    // For single-plane codings RandomCameraFrame leaves the second plane empty, so chroma is null
    // with zero readable bytes.
    planes.chroma = frame.source.plane[1];
    planes.chroma_readable_bytes = frame.source.plane_bytes[1];
    planes.chroma_stride_bytes = frame.source.stride_bytes[1];
    const std::vector<std::int32_t> source_x = pattern.make();
    // Both paths receive the same ColumnMap, built from the pattern and its runs, so the kernel
    // path is the only thing that differs between expected and actual.
    const std::vector<ColumnRun> runs = FindColumnRuns(source_x, 2);
    const ColumnMap columns{source_x, runs};
    const std::int32_t source_y[] = {y};
    // The scalar row is computed once, outside the per-target callback, and serves as the
    // reference for every target.
    const std::vector<std::uint8_t> expected = Converted(source_x, [&](std::uint8_t* out) {
        ConvertCameraRows(planes, columns, source_y, out, KernelPath::Scalar);
    });
    ForEachSimdTarget([&] {
        const std::vector<std::uint8_t> vector = Converted(source_x, [&](std::uint8_t* out) {
            ConvertCameraRows(planes, columns, source_y, out, KernelPath::Vector);
        });
        EXPECT_EQ(vector, expected)
            << PixelLayoutName(coding.layout) << ", " << pattern.what << ", row " << y
            << ": first differing pixel " << FirstDifferingPixel(vector, expected);
    });
}

// Nine codings, nine column maps and the first and last row make 162 tests.
INSTANTIATE_TEST_SUITE_P(CodingsAndMaps, CameraRowColumns,
                         ::testing::Combine(::testing::ValuesIn(CameraCodings),
                                            ::testing::ValuesIn(ColumnCases),
                                            ::testing::Values(0, Rows - 1)));

// Two mosaics whose rows start with different sites; rows at the top edge, inside and at the
// bottom edge.
struct Mosaic {
    const char* what;
    std::array<int, 4> sites;
};

const Mosaic Mosaics[] = {{"RGGB", {2, 1, 1, 0}}, {"GRBG", {1, 2, 0, 1}}};

class BayerRowColumns : public ::testing::TestWithParam<std::tuple<Mosaic, ColumnCase, int>> {};

TEST_P(BayerRowColumns, VectorCodeOfEveryInstructionSetEqualsTheScalarRow) {
    const auto [mosaic, pattern, y] = GetParam();
    // BayerRggb8 only gives the frame one byte per pixel; the kernel takes its mosaic from
    // plane.sites alone, so both mosaics read the same random bytes.
    const RandomCameraFrame frame(PixelLayout::BayerRggb8, RowWidth, Rows, 0, 37u);
    BayerPlane plane;
    plane.bytes = frame.source.plane[0];
    plane.stride_bytes = frame.source.stride_bytes[0];
    plane.width = RowWidth;
    plane.height = Rows;
    plane.sites = mosaic.sites;
    const std::vector<std::int32_t> source_x = pattern.make();
    const std::vector<ColumnRun> runs = FindColumnRuns(source_x, 2);
    const ColumnMap columns{source_x, runs};
    const std::int32_t source_y[] = {y};
    const std::vector<std::uint8_t> expected = Converted(source_x, [&](std::uint8_t* out) {
        ConvertBayerRows(plane, columns, source_y, out, KernelPath::Scalar);
    });
    ForEachSimdTarget([&] {
        const std::vector<std::uint8_t> vector = Converted(source_x, [&](std::uint8_t* out) {
            ConvertBayerRows(plane, columns, source_y, out, KernelPath::Vector);
        });
        EXPECT_EQ(vector, expected)
            << mosaic.what << ", " << pattern.what << ", row " << y << ": first differing pixel "
            << FirstDifferingPixel(vector, expected);
    });
}

// Two mosaics, nine maps and three rows make 54 tests.
INSTANTIATE_TEST_SUITE_P(MosaicsAndMaps, BayerRowColumns,
                         ::testing::Combine(::testing::ValuesIn(Mosaics),
                                            ::testing::ValuesIn(ColumnCases),
                                            ::testing::Values(0, 1, Rows - 1)));

} // namespace
} // namespace korvane
