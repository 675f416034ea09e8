/*
 * Checks the focus-scale geometry: which block a click on the main axis selects, that each block's
 * drawn frame lies over its click band, that fine-scale positions and pixels convert back and
 * forth at several widths, and how targets map to actuator counts and are clamped to the stroke.
 */
#include "common/focus_scale_geometry.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace korvane {
namespace {

struct BandCase {
    int x;
    int block;
};

class MainAxisClick : public ::testing::TestWithParam<BandCase> {};

TEST_P(MainAxisClick, SelectsTheBlockOfItsBandAndNoneOnALimit) {
    // Pixels on a band limit or outside the axis give 0: 90, 450 and 810 do, and 451, the first
    // pixel after 450, gives block 6. Block 10's band reaches to 926; 927 and beyond give 0.
    EXPECT_EQ(BlockAtPixel(GetParam().x), GetParam().block);
}

INSTANTIATE_TEST_SUITE_P(Cases, MainAxisClick,
                         ::testing::Values(BandCase{-1, 0}, BandCase{0, 0}, BandCase{1, 1},
                                           BandCase{89, 1}, BandCase{90, 0}, BandCase{91, 2},
                                           BandCase{450, 0}, BandCase{451, 6}, BandCase{809, 9},
                                           BandCase{810, 0}, BandCase{811, 10}, BandCase{926, 10},
                                           BandCase{927, 0}, BandCase{1000, 0}));

TEST(MainAxisClick, EveryBlockFrameSurroundsTheTextOfItsBand) {
    // For each block, its frame's left edge, its figure and its frame's right edge must come in
    // that order, and the frame's midpoint must select that block.
    for (int block = 1; block <= FocusBlocks; ++block) {
        EXPECT_LT(BlockFrameLeftPx(block), BlockFromFigurePx(block)) << block;
        EXPECT_LT(BlockFromFigurePx(block), BlockFrameRightPx(block)) << block;
        // The frame of a block is drawn over the band a click selects it by.
        EXPECT_EQ(BlockAtPixel((BlockFrameLeftPx(block) + BlockFrameRightPx(block)) / 2), block);
    }
}

class FineScalePixels : public ::testing::TestWithParam<int> {};

// The pointer drawn for a fine position is where a click selects that position again.
TEST_P(FineScalePixels, ADrawnPositionClickedGivesItBack) {
    const int width = GetParam();
    // Within the fine units one pixel spans.
    const int units_per_pixel = FineFocusScale / (width - FineScaleMarginPx) + 1;
    for (int fine = 0; fine <= FineFocusScale; ++fine) {
        const int x = PixelOfFinePosition(fine, width);
        EXPECT_LE(std::abs(FinePositionAtPixel(x, width) - fine), units_per_pixel) << fine;
    }
    // The drawable scale runs from pixel 0 for position 0 to pixel width - FineScaleMarginPx for
    // the full scale, in both directions.
    EXPECT_EQ(FinePositionAtPixel(0, width), 0);
    EXPECT_EQ(FinePositionAtPixel(width - FineScaleMarginPx, width), FineFocusScale);
    EXPECT_EQ(PixelOfFinePosition(FineFocusScale, width), width - FineScaleMarginPx);
}

// 1009 is also the width of the zoom-track graph checked in the zoom-track tests.
INSTANTIATE_TEST_SUITE_P(Widths, FineScalePixels, ::testing::Values(920, 1009, 500));

TEST(Stroke, TheControllerIsSentTheStrokeLessTheTarget) {
    // The controller count is the stroke less the target: target 0 sends the full stroke and a
    // full-stroke target sends 0.
    EXPECT_EQ(ActuatorCountsOfTarget(0), StrokeCounts);
    EXPECT_EQ(ActuatorCountsOfTarget(StrokeCounts), 0);
    // Targets below or above the stroke are clamped to the lowest or highest step target; one
    // within it passes unchanged.
    EXPECT_EQ(ClampToStroke(-229), LowestStepTarget);
    EXPECT_EQ(ClampToStroke(539276), HighestStepTarget);
    EXPECT_EQ(ClampToStroke(200000), 200000);
    // Block 1 starts at count 0, and one past the last block starts at FocusBlocks * BlockSize.
    EXPECT_EQ(FirstCountOfBlock(1), 0);
    EXPECT_EQ(FirstCountOfBlock(FocusBlocks + 1), FocusBlocks * BlockSize);
}

} // namespace
} // namespace korvane
