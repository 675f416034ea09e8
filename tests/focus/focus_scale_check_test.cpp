#include "focus/focus_scale_check.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace korvane {
namespace {

// A stand-in for the collimator's geometry: one count of target travel is a tenth of a mm of
// distance, farther with more counts.
double tenthMmPerCount(int counts, bool /*collimator_lens*/) {
    return 1000.0 + counts / 10.0;
}

TEST(DepthOfField, FollowsTheHyperfocalDistance) {
    // 50 mm at f/2, 0.025 mm: hyperfocal 50 050 mm.
    const DepthOfField at_2m = DepthOfFieldAt(2000.0, 50.0);
    EXPECT_NEAR(at_2m.near_mm, 2000.0 * 50000.0 / 51950.0, 1e-6);
    EXPECT_NEAR(at_2m.far_mm, 2000.0 * 50000.0 / 48050.0, 1e-6);
    EXPECT_TRUE(std::isinf(DepthOfFieldAt(60000.0, 50.0).far_mm)) << "beyond the hyperfocal";
    EXPECT_GT(DepthOfFieldAt(2000.0, 25.0).far_mm, at_2m.far_mm) << "shorter lens, deeper";
}

struct MeasurementCase {
    std::string name;
    std::optional<double> measured_counts;
    double tolerance_dof;
    ScaleVerdict verdict;
    double error_mm;
};

class ScaleMeasurement : public ::testing::TestWithParam<MeasurementCase> {};

// A 50 mm lens's mark at 2000 mm: the depth of field reaches 75.0 mm nearer and 81.2 mm
// farther, so the same error in mm is a smaller share of it on the far side.
TEST_P(ScaleMeasurement, GivesTheErrorInMmAndDepthsOfFieldAndAVerdict) {
    const MeasurementCase& c = GetParam();
    ScaleCheckRow row;
    row.mark_counts = 10000;
    row.mark_mm = tenthMmPerCount(row.mark_counts, false);
    EnterScaleMeasurement(row, c.measured_counts, tenthMmPerCount, 50.0, c.tolerance_dof);
    EXPECT_EQ(row.verdict, c.verdict);
    EXPECT_EQ(row.measured_counts, c.measured_counts);
    if (!c.measured_counts) {
        return;
    }
    EXPECT_NEAR(row.error_mm, c.error_mm, 1e-9);
    const DepthOfField depth = DepthOfFieldAt(2000.0, 50.0);
    const double side_mm = c.error_mm >= 0 ? depth.far_mm - 2000.0 : 2000.0 - depth.near_mm;
    EXPECT_NEAR(row.error_dof, c.error_mm / side_mm, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScaleMeasurement,
    ::testing::Values(MeasurementCase{"OnTheMark", 10000.0, 0.5, ScaleVerdict::Within, 0.0},
                      MeasurementCase{"FartherWithin", 10300.0, 0.5, ScaleVerdict::Within, 30.0},
                      MeasurementCase{"FartherOutside", 10500.0, 0.5, ScaleVerdict::Outside, 50.0},
                      // 40 mm is half the depth on the far side but more than half on the near.
                      MeasurementCase{"NearerOutside", 9600.0, 0.5, ScaleVerdict::Outside, -40.0},
                      MeasurementCase{"FartherAtHalf", 10400.0, 0.5, ScaleVerdict::Within, 40.0},
                      MeasurementCase{"LooserTolerance", 9600.0, 1.0, ScaleVerdict::Within, -40.0},
                      MeasurementCase{"NoFocusFound", std::nullopt, 0.5, ScaleVerdict::NotMeasured,
                                      0.0}),
    [](const auto& info) { return info.param.name; });

TEST(ScaleMeasurement, BeyondTheHyperfocalDistanceFartherIsNoError) {
    ScaleCheckRow row;
    row.mark_mm = 60000.0;
    EnterScaleMeasurement(
        row, 1.0, [](int, bool) { return 90000.0; }, 50.0, 0.5);
    EXPECT_DOUBLE_EQ(row.error_mm, 30000.0);
    EXPECT_DOUBLE_EQ(row.error_dof, 0.0);
    EXPECT_EQ(row.verdict, ScaleVerdict::Within);
}

// A lens sharp at infinity with its ring on a far mark: its error in mm is infinite, in depths
// of field the far depth's share in reciprocal distance. 50 mm at f/2: hyperfocal H = 50 050 mm,
// so the far limit is 12.48 m at the 10 m mark, a share of (H - f) / (s - f), and infinite at
// 60 m.
struct AtInfinityCase {
    const char* name;
    double mark_mm;
    double error_dof;
    ScaleVerdict verdict;
};

class FocusedAtInfinity : public ::testing::TestWithParam<AtInfinityCase> {};

TEST_P(FocusedAtInfinity, IsJudgedByTheFarDepth) {
    const AtInfinityCase& c = GetParam();
    ScaleCheckRow row;
    row.collimator_lens = true;
    row.mark_mm = c.mark_mm;
    bool asked_with_lens = false;
    EnterScaleMeasurement(
        row, 1.0,
        [&](int, bool collimator_lens) {
            asked_with_lens = collimator_lens;
            return std::numeric_limits<double>::infinity();
        },
        50.0, 0.5);
    EXPECT_TRUE(asked_with_lens) << "the row's own mapping is asked";
    EXPECT_TRUE(std::isinf(row.error_mm));
    EXPECT_NEAR(row.error_dof, c.error_dof, 1e-3);
    EXPECT_EQ(row.verdict, c.verdict);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FocusedAtInfinity,
    ::testing::Values(AtInfinityCase{"FiveMetres", 5000.0, 50000.0 / 4950.0, ScaleVerdict::Outside},
                      AtInfinityCase{"TenMetres", 10000.0, 50000.0 / 9950.0, ScaleVerdict::Outside},
                      AtInfinityCase{"BeyondTheHyperfocal", 60000.0, 0.0, ScaleVerdict::Within}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScaleCheckMarks, TakesTheLabelledPositionedPresetsOfOneBankAndUnit) {
    AfstandTabel table;
    table[1][0][0] = {"1.20", 11000, 0};
    table[2][0][0] = {"", 12000, 0};     // no label
    table[3][0][0] = {"2.00", 0, 0};     // no position
    table[4][0][1] = {"4'", 14000, 0};   // feet
    table[5][1][0] = {"3.00", 15000, 0}; // bank 2
    table[6][0][0] = {"INF", 16000, 1};

    const auto marks = ScaleCheckMarks(table, 0, 0, tenthMmPerCount);
    ASSERT_EQ(marks.size(), 2U);
    EXPECT_EQ(marks[0].row, 1);
    EXPECT_EQ(marks[0].mark, "1.20");
    EXPECT_EQ(marks[0].mark_counts, 11000);
    EXPECT_DOUBLE_EQ(marks[0].mark_mm, 2100.0);
    EXPECT_FALSE(marks[0].collimator_lens);
    EXPECT_EQ(marks[1].row, 6);
    EXPECT_TRUE(marks[1].collimator_lens);
    EXPECT_EQ(marks[1].verdict, ScaleVerdict::NotMeasured);

    EXPECT_EQ(ScaleCheckMarks(table, 0, 1, tenthMmPerCount).size(), 1U);
    EXPECT_EQ(ScaleCheckMarks(table, 1, 0, tenthMmPerCount).size(), 1U);
    EXPECT_TRUE(ScaleCheckMarks(table, 3, 0, tenthMmPerCount).empty()) << "no such bank";
}

} // namespace
} // namespace korvane
