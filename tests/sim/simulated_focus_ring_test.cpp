/*
 * Tests the parser for mark-error text and the simulated focus ring that gives a sharp position,
 * and how ring marks are built from a distance table. The ring is sharp at its infinity position
 * until turned to a mark. At a mark it is sharp at that mark's true position plus the error given
 * for it. Refused inputs leave the ring as it was.
 */
#include "sim/simulated_focus_ring.h"

#include "common/focus_scale_geometry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvane {
namespace {

// refused is true when the parser should fill its error text; refused cases expect no counts.
struct ParseCase {
    std::string text;
    std::vector<int> errors;
    bool refused;
};

class MarkErrorsParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(MarkErrorsParse, ReadsWholeCountsOrNamesTheBadField) {
    const ParseCase& c = GetParam();
    const MarkErrorsText parsed = ParseMarkErrors(c.text);
    EXPECT_EQ(parsed.error_counts, c.errors);
    EXPECT_EQ(!parsed.error.empty(), c.refused) << parsed.error;
}

// Commas, spaces and tabs separate fields and empty fields are skipped. The last refused case
// holds more than an int can take.
INSTANTIATE_TEST_SUITE_P(Texts, MarkErrorsParse,
                         ::testing::Values(ParseCase{"0, 120, -80", {0, 120, -80}, false},
                                           ParseCase{"  5 6\t7,,", {5, 6, 7}, false},
                                           ParseCase{"", {}, false},
                                           ParseCase{"1, 2x, 3", {}, true},
                                           ParseCase{"1.5", {}, true},
                                           ParseCase{"99999999999", {}, true}));

TEST(MarkErrorsParse, QuotesTheBadField) {
    EXPECT_EQ(ParseMarkErrors("4, far").error, "not a whole number of counts: \"far\"");
}

TEST(SimulatedFocusRing, IsSharpAtItsMarkOffByTheMarksError) {
    // The constructor's count is the position sharp at infinity, where the ring starts.
    SimulatedFocusRing ring(237710);
    ring.setMarks({{"10 m", 230000, 0}, {"3 m", 210000, 0}});
    EXPECT_EQ(ring.sharpPositionCounts(), 237710) << "at infinity first";
    // Error -350 belongs to the second mark: 210000 - 350 = 209650 once turned to index 1.
    ASSERT_TRUE(ring.setMarkErrors({0, -350}));
    ASSERT_TRUE(ring.turnTo(1));
    EXPECT_EQ(ring.sharpPositionCounts(), 209650);
    ASSERT_TRUE(ring.turnTo(0));
    EXPECT_EQ(ring.sharpPositionCounts(), 230000);

    // With two marks, only indices 0 and 1 exist.
    EXPECT_FALSE(ring.turnTo(2));
    EXPECT_FALSE(ring.setMarkErrors({1, 2, 3})) << "more errors than marks";
    EXPECT_EQ(ring.sharpPositionCounts(), 230000) << "a refusal changes nothing";
    // nullopt turns the ring back to infinity.
    ASSERT_TRUE(ring.turnTo(std::nullopt));
    EXPECT_EQ(ring.sharpPositionCounts(), 237710);
}

} // namespace
} // namespace korvane

namespace korvane {
namespace {

TEST(SimulatedFocusRing, TakesItsMarksFromTheAssignedPresetsOfABankAndScale) {
    // The second index is the bank and the third the scale, both 0 here. Entries with an empty
    // label or position 0 are skipped, and positions pass through ActuatorCountsOfTarget.
    AfstandTabel table;
    table[1][0][0] = {"0.70", 38144, 0};
    table[2][0][0] = {"", 50000, 0}; // unused entry
    table[3][0][0] = {"1.00", 0, 0}; // unassigned
    table[4][0][0] = {"3.00", 250000, 1};
    table[4][1][0] = {"other bank", 260000, 0};
    const std::vector<FocusRingMark> marks = FocusRingMarksOf(table, 0, 0);
    ASSERT_EQ(marks.size(), 2U);
    EXPECT_EQ(marks[0].label, "0.70");
    EXPECT_EQ(marks[0].true_position_counts, ActuatorCountsOfTarget(38144));
    EXPECT_EQ(marks[1].label, "3.00");
    EXPECT_EQ(marks[1].true_position_counts, ActuatorCountsOfTarget(250000));
}

} // namespace
} // namespace korvane
