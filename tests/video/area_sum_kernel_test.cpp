#include "video/area_sum_kernel.h"

#include "tests/simd_targets.h"
#include "tests/video/owned_frame.h"
#include "tests/video/random_colour_frame.h"

#include <gtest/gtest.h>

#include <random>

namespace korvane {
namespace {

struct AreaCase {
    const char* what;
    int frame_width;
    int frame_height;
    int left;
    int top;
    int width;
    int height;
};

// Widths around every vector length (16, 32 and 64 bytes), odd sizes, and areas that touch the
// frame's edges: the row above the first, the last row, and the column right of the last.
const AreaCase AreaCases[] = {
    {"one pixel", 9, 7, 3, 2, 1, 1},
    {"odd, inside", 37, 23, 5, 4, 17, 11},
    {"left and top edges", 41, 29, 0, 1, 33, 20},
    {"right and bottom edges", 41, 29, 7, 9, 33, 20},
    {"one row", 70, 5, 2, 3, 65, 1},
    {"widths about the vector lengths", 200, 9, 1, 1, 127, 8},
    {"width 129", 200, 9, 70, 1, 129, 8},
    {"width 63", 65, 9, 1, 1, 63, 8},
    {"the largest area in the whole frame", 1600, 1200, 300, 100, 1000, 1000},
    {"the widest area at every edge", 1600, 1200, 0, 1, 1599, 1199},
};

class AreaSumKernel : public ::testing::TestWithParam<AreaCase> {};

TEST_P(AreaSumKernel, VectorCodeOfEveryInstructionSetEqualsTheScalarSums) {
    const AreaCase& c = GetParam();
    const OwnedFrame frame = RandomColourFrame(c.frame_width, c.frame_height, 11u);
    const std::uint8_t* above = frame.row(c.top - 1) + 3 * c.left;
    const AreaTotals expected = SumAreaRowsScalar(above, frame.strideBytes(), c.width, c.height);
    if (c.width * c.height >= 100) {
        ASSERT_GT(expected.bright_count, 0u) << "the bright sums would go untested: " << c.what;
    }
    ForEachSimdTarget(
        [&] {
            const AreaTotals got = SumAreaRows(above, frame.strideBytes(), c.width, c.height);
            EXPECT_EQ(got.horizontal, expected.horizontal) << c.what;
            EXPECT_EQ(got.vertical, expected.vertical) << c.what;
            EXPECT_EQ(got.level, expected.level) << c.what;
            EXPECT_EQ(got.bright_level, expected.bright_level) << c.what;
            EXPECT_EQ(got.bright_count, expected.bright_count) << c.what;
        },
        AreaSumTargets());
}

INSTANTIATE_TEST_SUITE_P(Areas, AreaSumKernel, ::testing::ValuesIn(AreaCases));

// AVX-512 measured slower than AVX2 for these sums, so a processor with both must get AVX2.
TEST(AreaSumKernelTargets, X86BuildsAvx2ButNotAvx512) {
#if HWY_ARCH_X86_64
    EXPECT_NE(AreaSumTargets() & HWY_AVX2, 0);
    EXPECT_EQ(AreaSumTargets() & (HWY_AVX3 | HWY_AVX3_DL), 0);
#else
    GTEST_SKIP() << "x86-64 only";
#endif
}

} // namespace
} // namespace korvane
