/*
 * Tests ThroughFocusRecord, which turns (position, H contrast, V contrast) measurements into
 * samples and per-axis curves. Repeated measurements at the same position are averaged only while
 * they follow one another, so a later return to that position makes a new sample. add refuses
 * non-finite values. addMeasured lets either axis be missing, and that axis's curve then leaves
 * the position out. The record holds at most capacity samples and drops the oldest first.
 */
#include "focus/through_focus_record.h"

#include <gtest/gtest.h>

#include <cmath>

namespace korvane {
namespace {

TEST(ThroughFocusRecord, AveragesMeasurementsAtOnePositionAndKeepsTheOrder) {
    ThroughFocusRecord record;
    record.add(1000, 10, 20);
    record.add(1000, 14, 26);
    record.add(1200, 30, 40);
    record.add(1000, 50, 60); // back again later: a new point
    ASSERT_EQ(record.size(), 3U);
    const auto& first = record.samples()[0];
    EXPECT_EQ(first.position_counts, 1000);
    EXPECT_DOUBLE_EQ(first.contrast_h, 12);
    // 23 is the mean of 20 and 26, the two V values at the first stop.
    EXPECT_DOUBLE_EQ(first.contrast_v, 23);
    EXPECT_EQ(first.measurements, 2);
    EXPECT_EQ(record.samples()[2].position_counts, 1000);
    EXPECT_DOUBLE_EQ(record.samples()[2].contrast_h, 50);
}

TEST(ThroughFocusRecord, GivesEachAxisAndTheirSumAsACurve) {
    ThroughFocusRecord record;
    record.add(500, 3, 4);
    record.add(700, 5, 9);
    const struct {
        ContrastAxis axis;
        double first;
        double second;
    } cases[] = {{ContrastAxis::Horizontal, 3, 5},
                 {ContrastAxis::Vertical, 4, 9},
                 {ContrastAxis::Both, 7, 14}};
    for (const auto& c : cases) {
        // The Both curve adds the two axes at each position: 3 + 4 = 7 and 5 + 9 = 14.
        const auto curve = record.curve(c.axis);
        ASSERT_EQ(curve.size(), 2U);
        EXPECT_DOUBLE_EQ(curve[0].position_counts, 500);
        EXPECT_DOUBLE_EQ(curve[0].contrast, c.first);
        EXPECT_DOUBLE_EQ(curve[1].contrast, c.second);
    }
}

// An MTF edge too wide to measure far from its focus: its axis's curve leaves the position out,
// the other axis keeps it, and the sum has only the positions both were measured at.
TEST(ThroughFocusRecord, KeepsOneAxisWhereTheOtherWasNotMeasured) {
    ThroughFocusRecord record;
    record.addMeasured(100, 40.0, std::nullopt);
    record.addMeasured(100, 60.0, 7.0);
    record.addMeasured(200, std::nullopt, 9.0);
    record.addMeasured(300, std::nullopt, std::nullopt);
    record.addMeasured(300, std::nan(""), 11.0);
    const auto positions = [&record](ContrastAxis axis) {
        std::vector<std::pair<double, double>> points;
        for (const CurvePoint& p : record.curve(axis)) {
            points.emplace_back(p.position_counts, p.contrast);
        }
        return points;
    };
    using Points = std::vector<std::pair<double, double>>;
    // H at 100 averages 40 and 60 to 50. Position 200 has no H, and position 300's H is either
    // missing or NaN, so only 100 remains.
    EXPECT_EQ(positions(ContrastAxis::Horizontal), (Points{{100, 50.0}}));
    EXPECT_EQ(positions(ContrastAxis::Vertical), (Points{{100, 7.0}, {200, 9.0}, {300, 11.0}}));
    // 57 is H's 50 plus V's single 7 at 100, the only position where both axes were measured.
    EXPECT_EQ(positions(ContrastAxis::Both), (Points{{100, 57.0}}));
}

TEST(ThroughFocusRecord, RefusesUnreadableMeasurementsAndStaysBounded) {
    ThroughFocusRecord record;
    record.add(100, 1, 1);
    record.add(100, std::nan(""), 1);
    record.add(100, 1, std::numeric_limits<double>::infinity());
    // The NaN and infinite measurements are refused outright, so they neither add a sample nor
    // count towards the sample at 100.
    ASSERT_EQ(record.size(), 1U);
    EXPECT_EQ(record.samples()[0].measurements, 1);

    for (int i = 0; i < static_cast<int>(ThroughFocusRecord::capacity) + 10; ++i) {
        record.add(1000 + i, i, i);
    }
    EXPECT_EQ(record.size(), ThroughFocusRecord::capacity);
    // Capacity + 11 samples were offered: the one at 100 and 1000 to 1000 + capacity + 9. Dropping
    // the 11 oldest leaves 1010 first.
    EXPECT_EQ(record.samples().front().position_counts, 1010) << "the oldest gave way";
    record.clear();
    EXPECT_TRUE(record.empty());
}

} // namespace
} // namespace korvane
