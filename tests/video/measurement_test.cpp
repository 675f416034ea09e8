/*
 * Tests the measure-area pipeline on small synthetic frames. MeasureAreaOf places and clamps the
 * area, MeasureAreaSums totals it, and the contrast and mean functions turn those totals into
 * MetingRecord fields. The same file tests the level lamp colours, the 300-slot history in
 * MeetwaardenShift, the clamping of a clicked area centre by CheckArea, and the text of the
 * diagnostic line. Blue and green hold the same level in every frame, so a single number describes
 * each pixel.
 */
#include "video/measurement.h"

#include "tests/video/synthetic_frame.h"
#include "video/diagnostic_line.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

// A 100 x 100 area centred on display point (100, 100) at scale 1: pixels 50..149 both ways.
Setup area100() {
    korvane::Setup s;
    s.MSx = 100;
    s.MSy = 100;
    s.ScaleImageX = 1;
    s.ScaleImageY = 1;
    return s;
}

// Each contrast is a sum of absolute neighbour differences divided by the area's 100 × 100 pixels.
// mean is the average level. video_level is the rounded mean of the levels above 225, or 0 when no
// pixel passes.
struct KernelCase {
    const char* name;
    std::function<int(int, int)> level;
    double contrast_h;
    double contrast_v;
    double mean;
    int video_level;
};

class Kernels : public ::testing::TestWithParam<KernelCase> {};

TEST_P(Kernels, MeasureTheArea) {
    const OwnedFrame frame = syntheticFrame(300, 300, GetParam().level);
    const MeasureArea area = MeasureAreaOf(area100(), 100, 100, frame.width(), frame.height());
    ASSERT_EQ(area.left, 50);
    ASSERT_EQ(area.top, 50);
    MetingRecord m;
    const AreaSums sums = MeasureAreaSums(frame.view(), area);
    // Besides filling ContrastH, this returns the video level of the bright pixels.
    const int level = ContrastHorizontalPixel(m, sums);
    ContrastVerticalPixel(m, sums);
    GemiddeldeVideo(m, sums, 100);
    EXPECT_DOUBLE_EQ(m.ContrastH, GetParam().contrast_h);
    EXPECT_DOUBLE_EQ(m.ContrastV, GetParam().contrast_v);
    EXPECT_DOUBLE_EQ(m.GemiddeldeNiveau, GetParam().mean);
    EXPECT_EQ(level, GetParam().video_level);
}

// Worked values: in VerticalEdge each row has one step of 255, and 100 rows × 255 / 10,000 gives
// 2.55, while half the columns at 255 give a mean of 127.5. In HorizontalEdgeAtRows147And148 the
// pair 147/148 counts, and rows 148 and 149 at 255 give a mean of 510 / 100 = 5.1. When only row
// 149 is 255, the pair 148/149 adds nothing. BrightMeanRounds alternates 226 and 229, so each pair
// differs by 3 and the bright mean of 227.5 rounds to 228.
INSTANTIATE_TEST_SUITE_P(
    Cases, Kernels,
    ::testing::Values(
        KernelCase{"Uniform", [](int, int) { return 120; }, 0, 0, 120, 0},
        KernelCase{"UniformBright", [](int, int) { return 230; }, 0, 0, 230, 230},
        KernelCase{"VerticalEdge", [](int x, int) { return x < 100 ? 0 : 255; }, 2.55, 0, 127.5,
                   255},
        // The right-hand neighbour of the last column lies outside the area and counts.
        KernelCase{"EdgeJustRightOfTheArea", [](int x, int) { return x < 150 ? 0 : 255; }, 2.55, 0,
                   0, 0},
        KernelCase{"EdgeJustLeftOfTheArea", [](int x, int) { return x < 50 ? 255 : 0; }, 0, 0, 0,
                   0},
        // Row pairs from the row above the area (49/50) to rows 147/148 count.
        KernelCase{"HorizontalEdgeAboveTheArea", [](int, int y) { return y < 50 ? 255 : 0; }, 0,
                   2.55, 0, 0},
        KernelCase{"HorizontalEdgeAtRows147And148", [](int, int y) { return y < 148 ? 0 : 255; }, 0,
                   2.55, 255 * 2 / 100.0, 255},
        KernelCase{"HorizontalEdgeAtTheLastTwoRows", [](int, int y) { return y < 149 ? 0 : 255; },
                   0, 0, 255 / 100.0, 255},
        KernelCase{"HorizontalEdgeBelowTheArea", [](int, int y) { return y < 150 ? 0 : 255; }, 0, 0,
                   0, 0},
        KernelCase{"Level225IsNotBright", [](int, int) { return 225; }, 0, 0, 225, 0},
        KernelCase{"Level226IsBright", [](int, int) { return 226; }, 0, 0, 226, 226},
        KernelCase{"BrightMeanRounds", [](int x, int) { return x % 2 == 0 ? 226 : 229; }, 3, 0,
                   227.5, 228}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Search, FindsTheLastPixelAtOrAboveTheMean) {
    // Only two pixels stand above the background of 10, so the mean is about 10.04 and both pixels
    // qualify. The pixel later in row order, (60, 140), wins over (70, 55).
    const OwnedFrame frame = syntheticFrame(300, 300, [](int x, int y) {
        return (x == 60 && y == 140) || (x == 70 && y == 55) ? 200 : 10;
    });
    const MeasureArea area = MeasureAreaOf(area100(), 100, 100, 300, 300);
    MetingRecord m;
    GemiddeldeVideo(m, MeasureAreaSums(frame.view(), area), 100);
    EXPECT_EQ(m.SearchX, 60);
    // SearchX keeps the frame column, while SearchY counts from the area's top row, 50.
    EXPECT_EQ(m.SearchY, 140 - 50);
}

struct AreaCase {
    const char* name;
    int msx, msy, start_x, start_y, frame_w, frame_h;
    MeasureArea expected;
};

class AreaInFrame : public ::testing::TestWithParam<AreaCase> {};

TEST_P(AreaInFrame, ReadsOnlyPixelsOfTheFrame) {
    korvane::Setup s = area100();
    s.MSx = GetParam().msx;
    s.MSy = GetParam().msy;
    const MeasureArea a = MeasureAreaOf(s, GetParam().start_x, GetParam().start_y,
                                        GetParam().frame_w, GetParam().frame_h);
    EXPECT_EQ(a.left, GetParam().expected.left);
    EXPECT_EQ(a.top, GetParam().expected.top);
    EXPECT_EQ(a.width, GetParam().expected.width);
    EXPECT_EQ(a.height, GetParam().expected.height);
    // Every pixel the kernels read: the column after the area and the row above it.
    EXPECT_GE(a.left, 0);
    EXPECT_LE(a.left + a.width, GetParam().frame_w - 1);
    EXPECT_GE(a.top - 1, 0);
    EXPECT_LE(a.top + a.height - 1, GetParam().frame_h - 1);
    const OwnedFrame frame = syntheticFrame(GetParam().frame_w, GetParam().frame_h,
                                            [](int x, int y) { return (x + y) % 256; });
    MetingRecord m;
    ContrastHorizontalPixel(m, MeasureAreaSums(frame.view(), a));
    // Every horizontal pair in the diagonal gradient differs, so a positive contrast shows that
    // the clamped area's pixels were read.
    EXPECT_GT(m.ContrastH, 0);
}

// The right-hand neighbour and the row above must exist. So start_x 250, which would give columns
// 200..299, moves left to 199, and start_y 50, which would give top 0, becomes top 1. An area
// larger than an 800 × 600 frame shrinks to 799 × 599 from (0, 1).
INSTANTIATE_TEST_SUITE_P(
    Cases, AreaInFrame,
    ::testing::Values(
        AreaCase{"Inside", 100, 100, 100, 100, 300, 300, {50, 50, 100, 100}},
        AreaCase{"TouchingTheRightEdge", 100, 100, 250, 100, 300, 300, {199, 50, 100, 100}},
        AreaCase{"AtTheTopEdge", 100, 100, 100, 50, 300, 300, {50, 1, 100, 100}},
        AreaCase{"BeyondTheBottomRight", 100, 100, 400, 400, 300, 300, {199, 200, 100, 100}},
        AreaCase{"LargerThanTheFrame", 1000, 1000, 320, 240, 800, 600, {0, 1, 799, 599}}),
    [](const auto& info) { return std::string(info.param.name); });

class Lamp : public ::testing::TestWithParam<std::pair<int, LevelColour>> {};

TEST_P(Lamp, ColourOfTheVideoLevel) {
    EXPECT_EQ(LevelColourOf(GetParam().first), GetParam().second);
}

// The expected boundaries are: 219 and below yellow, exactly 220 leaves the colour unchanged, 221
// to 250 green, and 251 and above red.
INSTANTIATE_TEST_SUITE_P(
    Cases, Lamp,
    ::testing::Values(std::pair{0, LevelColour::Yellow}, std::pair{219, LevelColour::Yellow},
                      std::pair{220, LevelColour::Unchanged}, std::pair{221, LevelColour::Green},
                      std::pair{245, LevelColour::Green}, std::pair{250, LevelColour::Green},
                      std::pair{251, LevelColour::Red}, std::pair{255, LevelColour::Red}));

TEST(History, EqualMaximaKeepTheOldestAndSamplesRollOffAfter300Ticks) {
    KorvaneState state;
    for (int tick = 1; tick <= 300; ++tick) {
        // Ticks 10 and 200 tie at 5.0 horizontally, and only tick 150 stands out vertically.
        // Locatie records the tick, so column 2 shows which slot each sample has reached.
        state.Meting.ContrastH = tick == 10 || tick == 200 ? 5.0 : 1.0;
        state.Meting.ContrastV = tick == 150 ? 3.0 : 0.5;
        state.Meting.Locatie = tick;
        MeetwaardenShift(state);
    }
    // The slots run 1..300: after 300 shifts the newest sample is in slot 300 and the first in
    // slot 1.
    EXPECT_EQ(state.MeetWaarden[300][2], 300);
    EXPECT_EQ(state.MeetWaarden[1][2], 1);
    MeetwaardenShift(state); // the maxima cover the 299 samples before the one added
    EXPECT_EQ(state.Meting.HoogsteH, 5.0);
    EXPECT_EQ(state.Meting.LocatieHoogsteH, 9) << "tick 10 is now sample 9, ahead of tick 200";
    EXPECT_EQ(state.Meting.HoogsteV, 3.0);
    // Every sample has moved down one slot, so tick 150 is now in slot 149.
    EXPECT_EQ(state.Meting.LocatieHoogsteV, 149);
    EXPECT_EQ(state.MeetWaarden[1][2], 2) << "the first sample has left";
}

TEST(History, AllZerosLeaveTheMaximaAtZeroAndTheIndicesAsTheyWere) {
    KorvaneState state;
    state.Meting.LocatieHoogsteH = 77;
    // No sample is above zero, so HoogsteH stays 0 and the stored index 77 is not overwritten.
    MeetwaardenShift(state);
    EXPECT_EQ(state.Meting.HoogsteH, 0);
    EXPECT_EQ(state.Meting.LocatieHoogsteH, 77);
}

struct ClickCase {
    int x, y;
    int area_x, area_y;
};

class CheckAreaClicks : public ::testing::TestWithParam<ClickCase> {};

TEST_P(CheckAreaClicks, KeepTheAreaInsideThePicture) {
    KorvaneState state;
    state.SetupSettings = area100();
    state.SetupSettings.ScaleImageX = 2.5;
    state.SetupSettings.ScaleImageY = 2.5;
    state.MeasureAreaX = GetParam().x;
    state.MeasureAreaY = GetParam().y;
    // At scale 2.5 the 100-pixel area covers 40 display pixels. The cases expect centres clamped
    // to 22..620 across and 22..460 down, where 620 = 640 − 20 and 460 = 480 − 20. Clicks already
    // inside, the corner (620, 460) included, stay where they are.
    CheckArea(state, GetParam().x, GetParam().y);
    EXPECT_EQ(state.MeasureAreaX, GetParam().area_x);
    EXPECT_EQ(state.MeasureAreaY, GetParam().area_y);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CheckAreaClicks,
    ::testing::Values(ClickCase{630, 240, 620, 240}, ClickCase{5, 240, 22, 240},
                      ClickCase{320, 475, 320, 460}, ClickCase{320, 10, 320, 22},
                      ClickCase{320, 240, 320, 240}, ClickCase{620, 460, 620, 460}));

TEST(DiagnosticLine, ShowsContrastMeanAndTheSearchPixelInDisplayCoordinates) {
    MetingRecord m;
    m.ContrastH = 7.5;
    m.GemiddeldeNiveau = 120;
    m.SearchX = 800;
    m.SearchY = 500;
    korvane::Setup s;
    s.ScaleImageX = 2.5;
    s.ScaleImageY = 2.5;
    // SearchX 800 and SearchY 500 divided by 2.5 give 320 and 200. Contrast and mean print with
    // two decimals.
    EXPECT_EQ(DiagnosticLine(m, s), "7.50---120.00--X-320--Y-200");
}

} // namespace
} // namespace korvane
