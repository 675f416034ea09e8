/*
 * Checks the unit conversions the actuator code uses: the mount length from the macro and mount
 * switches, encoder counts to and from millimetres, metres to feet and inches and back, counts to
 * a block and fine focus-draw reading and back, the offset from a preset, and the nearest
 * collimator preset as text. Each test builds a KorvaneState, sets only the fields the function
 * under test reads, and compares what it returns or the fields it writes.
 */
#include "actuator/position_math.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

// Builds a metric-scale state for one macro and mount combination; MODDistance is called last,
// after the settings it works from are in place, so every test that starts from this state sees
// the mount length for that combination.
KorvaneState stateWith(bool macro, bool mount_short) {
    KorvaneState state;
    state.SetupSettings.Macro = macro;
    state.SetupSettings.MeterFeet = u'M';
    state.IOWaarden.MODShort = mount_short;
    MODDistance(state);
    return state;
}

struct ModCase {
    bool macro;
    bool mount_short;
    int length;
};

class MountLength : public ::testing::TestWithParam<ModCase> {};

TEST_P(MountLength, FollowsMacroAndMountPosition) {
    EXPECT_EQ(ModLength(stateWith(GetParam().macro, GetParam().mount_short)), GetParam().length);
}

// The long mount gives 636 and the short one 166; the macro setting takes 100 off either, giving
// 536 and 66.
INSTANTIATE_TEST_SUITE_P(Cases, MountLength,
                         ::testing::Values(ModCase{false, false, 636}, ModCase{false, true, 166},
                                           ModCase{true, false, 536}, ModCase{true, true, 66}));

struct DistanceCase {
    bool mount_short;
    int counts;
    double target_distance_mm;
};

class TargetDistance : public ::testing::TestWithParam<DistanceCase> {};

TEST_P(TargetDistance, IsCountsTimesResolutionPlusMountAtZeroToo) {
    const KorvaneState state = stateWith(false, GetParam().mount_short);
    EXPECT_NEAR(CalcTargetToDistance(state, GetParam().counts), GetParam().target_distance_mm,
                1e-9);
}

// One count gives 636 + 0.00148779 mm, so each count adds 0.00148779 mm to the mount length;
// 537710 counts come to about 800 mm of stroke, and negative counts fall below the mount length.
INSTANTIATE_TEST_SUITE_P(Cases, TargetDistance,
                         ::testing::Values(DistanceCase{false, 1, 636.00148779},
                                           DistanceCase{false, 537710, 1435.9995609},
                                           // From start-up until the first move the
                                           // target stands at 0: not 800 mm further.
                                           DistanceCase{false, 0, 636.0},
                                           DistanceCase{true, 0, 166.0},
                                           DistanceCase{true, 239785, 166 + 239785 * 0.00148779},
                                           DistanceCase{false, -100, 636 - 0.148779}));

// Unlike the target conversion, one count here gives 636 + 800 − 0.00148779 = 1435.99851221 mm, so
// a non-zero reading is taken from the far end of the stroke, while 0 still gives the bare mount
// length.
TEST(CalcEncoderToDistance, AtZeroCountsGivesTheMountLength) {
    const KorvaneState state = stateWith(false, false);
    EXPECT_DOUBLE_EQ(CalcEncoderToDistance(state, 0), 636.0);
    EXPECT_NEAR(CalcEncoderToDistance(state, 1), 1435.99851221, 1e-9);
}

struct FocusToTargetCase {
    bool mount_short;
    double focus_distance_mm;
    int target;
};

class DistanceToTarget : public ::testing::TestWithParam<FocusToTargetCase> {};

TEST_P(DistanceToTarget, IsTheNearestCountOfTheTargetDistance) {
    EXPECT_EQ(CalcDistanceToTarget(stateWith(false, GetParam().mount_short),
                                   GetParam().focus_distance_mm),
              GetParam().target);
}

// The result is the nearest count after taking off the mount length and a further 7.25 mm: 1000 mm
// on the long mount leaves 356.75 mm, which is 239785 counts, while 173.25 mm on the short mount
// and 643.25 mm on the long one both give 0.
INSTANTIATE_TEST_SUITE_P(Cases, DistanceToTarget,
                         ::testing::Values(FocusToTargetCase{false, 1000, 239785},
                                           FocusToTargetCase{true, 173.25, 0},
                                           FocusToTargetCase{true, 500, 219621},
                                           FocusToTargetCase{false, 643.25, 0}));

struct FeetCase {
    double metres;
    int feet;
    int inches;
};

class Feet : public ::testing::TestWithParam<FeetCase> {};

TEST_P(Feet, UseTheRoundedFootAndTheInchDivisor) {
    KorvaneState state;
    MeterToFeet(state, GetParam().metres);
    EXPECT_EQ(state.Feet, GetParam().feet);
    EXPECT_EQ(state.Inches, GetParam().inches);
}

// 0.3302 m is exactly 1 ft 1 in and 1.0 m gives 3 ft 3 in; 0.3047 and 0.6095 m, just short of one
// and two feet, still give whole feet with no inches.
INSTANTIATE_TEST_SUITE_P(Cases, Feet,
                         ::testing::Values(FeetCase{0.3048, 1, 0}, FeetCase{0.3047, 1, 0},
                                           FeetCase{0.6095, 2, 0}, FeetCase{0.3302, 1, 1},
                                           FeetCase{1.0, 3, 3}, FeetCase{0.30479999, 1, 0},
                                           FeetCase{0.0, 0, 0}));

TEST(FeetToMeter, AddsFeetAndInches) {
    // 3 ft 3 in is 3 × 0.3048 + 3 × 0.0254 = 0.9906 m.
    EXPECT_NEAR(FeetToMeter(3, 3), 0.9906, 1e-15);
    EXPECT_DOUBLE_EQ(FeetToMeter(0, 0), 0.0);
}

struct DrawCase {
    int counts;
    int block;
    int fine;
};

class FocusDraw : public ::testing::TestWithParam<DrawCase> {};

TEST_P(FocusDraw, GivesBlockAndFinePosition) {
    KorvaneState state;
    CalcEncoderToFocusDraw(state, GetParam().counts);
    EXPECT_EQ(state.Meting.FocusPosRuw, GetParam().block);
    EXPECT_EQ(state.Meting.FocusPosFine, GetParam().fine);
}

// Each block spans 53771 counts and the fine reading is 4 at a block's start: 53771 gives block 2,
// fine 4; 53770 gives block 1, fine 2004; and half a block, 26885, gives 1004.
INSTANTIATE_TEST_SUITE_P(Cases, FocusDraw,
                         ::testing::Values(DrawCase{0, 1, 4}, DrawCase{53771, 2, 4},
                                           DrawCase{537710, 11, 4}, DrawCase{53770, 1, 2004},
                                           DrawCase{26885, 1, 1004}, DrawCase{295626, 6, 1000}));

struct TargetLocCase {
    int block;
    int fine;
    int target;
};

class TargetLoc : public ::testing::TestWithParam<TargetLocCase> {};

TEST_P(TargetLoc, CountsBackFromTheBlockEndInStepsOf27) {
    KorvaneState state;
    state.Meting.FocusPosRuw = GetParam().block;
    state.Meting.FocusPosFine = GetParam().fine;
    CalcTargetLoc(state);
    EXPECT_EQ(state.TargetLocation, GetParam().target);
}

// The target is (block − 1) × 53771 − 229 + fine × 27: block 2, fine 1700 gives 53771 − 229 +
// 45900 = 99442, and block 6, fine 1000 gives 295626, the count the focus-draw cases turn back
// into block 6, fine 1000.
INSTANTIATE_TEST_SUITE_P(Cases, TargetLoc,
                         ::testing::Values(TargetLocCase{1, 1000, 26771}, TargetLocCase{1, 0, -229},
                                           TargetLocCase{10, 2058, 539276},
                                           TargetLocCase{2, 1700, 99442},
                                           TargetLocCase{6, 1000, 295626},
                                           TargetLocCase{11, 2000, 591481}));

// With CurrentWaarde at −1 the offset is taken against BFAfstand, here equal to the target, so 0;
// with a preset chosen it is the target minus that preset's Waarde, looked up by preset, memory
// bank and the feet scale, 300000 − 299000 = 1000; bank 7 yields the whole 300000, as if the
// Waarde were 0.
TEST(CalcOffsetValue, MeasuresFromInfinityOrTheCurrentPreset) {
    KorvaneState state = stateWith(false, false);
    state.SetupSettings.BFAfstand = 300000;
    state.TargetLocation = 300000;
    state.CurrentWaarde = -1;
    CalcOffsetValue(state);
    EXPECT_EQ(state.Meting.BFOffset, 0);

    state.SetupSettings.MemBank = 1;
    state.SetupSettings.MeterFeet = u'F';
    state.Afstandtabel[4][1][1].Waarde = 299000;
    state.CurrentWaarde = 4;
    CalcOffsetValue(state);
    EXPECT_EQ(state.Meting.BFOffset, 1000);

    state.SetupSettings.MemBank = 7; // a bank outside the table has no preset values
    CalcOffsetValue(state);
    EXPECT_EQ(state.Meting.BFOffset, 300000);
}

struct EstimateCase {
    const char* name;
    int target;
    int target_location;
    const char* expected;
};

class Estimate : public ::testing::TestWithParam<EstimateCase> {};

// Presets are given as label, count and a flag; the nearest flagged metric preset by count is
// named, its label trimmed of spaces, after '>' when TargetLocation is at or above its count and
// '<' when below.
TEST_P(Estimate, NamesTheNearestCollimatorPresetWithItsDirection) {
    KorvaneState state = stateWith(false, false);
    state.Afstandtabel[1][0][0] = {" 2.00 ", 290000, 1};
    state.Afstandtabel[3][0][0] = {"0.70", 38144, 0}; // needs no collimator lens: never chosen
    state.Afstandtabel[2][1][0] = {"5.00", 310000, 1};
    state.Afstandtabel[5][0][1] = {"30'", 300000, 1}; // feet scale: not read in metres
    state.TargetLocation = GetParam().target_location;
    EXPECT_EQ(PositionEstimation(state, GetParam().target), GetParam().expected);
}

// 291000 lies 1000 from 290000 and 19000 from 310000; 300000 lies 10000 from both and bank one's
// preset wins; the third case sets TargetLocation to 320000, so the mark is '>' though the target
// argument is below 310000; 38144 matches only the unflagged preset, so 2.00 is named instead.
INSTANTIATE_TEST_SUITE_P(
    Cases, Estimate,
    ::testing::Values(EstimateCase{"NearerToBankZero", 291000, 291000, ">2.00"},
                      EstimateCase{"TieGoesToBankOne", 300000, 300000, "<5.00"},
                      EstimateCase{"MarkComparesWithTheGlobalTarget", 300000, 320000, ">5.00"},
                      EstimateCase{"EqualIsGreaterThan", 310000, 310000, ">5.00"},
                      EstimateCase{"NearOnlyToANonCollimatorPreset", 38144, 38144, "<2.00"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Estimate, WithoutCollimatorPresetsIsEmpty) {
    KorvaneState state = stateWith(false, false);
    state.Afstandtabel[1][0][0] = {"0.70", 38144, 0};
    // With only an unflagged preset there is nothing to name and the text is empty.
    EXPECT_EQ(PositionEstimation(state, 38144), "");
}

} // namespace
} // namespace korvane
