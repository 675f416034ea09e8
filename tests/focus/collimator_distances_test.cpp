/*
 * Tests the reading of engraved preset labels as distances and the mapping of target counts to
 * apparent distance through a table's collimator presets. EngravedDistanceMm takes a label and a
 * scale, 0 for metres and 1 for feet and inches, and gives millimetres, infinity, or nothing when
 * the label does not fit the scale. CollimatorDistances ties labelled collimator presets and an
 * infinity reference together, and works in reciprocal distance.
 */
#include "focus/collimator_distances.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace korvane {
namespace {

struct LabelCase {
    const char* label;
    int scale;
    std::optional<double> distance_mm;
};

class EngravedDistance : public ::testing::TestWithParam<LabelCase> {};

TEST_P(EngravedDistance, ReadsMetresFeetAndInfinity) {
    const LabelCase& c = GetParam();
    const auto distance_mm = EngravedDistanceMm(c.label, c.scale);
    // Presence is checked first, so the dereferences below only run when both sides hold a value.
    ASSERT_EQ(distance_mm.has_value(), c.distance_mm.has_value()) << c.label;
    // An infinite distance is checked with isinf, because the difference of two infinities is NaN
    // and would fail EXPECT_NEAR.
    if (c.distance_mm && std::isinf(*c.distance_mm)) {
        EXPECT_TRUE(std::isinf(*distance_mm));
    } else if (c.distance_mm) {
        EXPECT_NEAR(*distance_mm, *c.distance_mm, 1e-9);
    }
}

constexpr double Infinite = std::numeric_limits<double>::infinity();

// A feet label is worked out in inches: 2'4" is 28 in × 25.4 = 711.2 mm. Labels in the other
// scale's unit are refused, as are 12 inches, zero, negatives and the empty label.
INSTANTIATE_TEST_SUITE_P(
    Cases, EngravedDistance,
    ::testing::Values(LabelCase{"1.50", 0, 1500.0}, LabelCase{" 10.00 ", 0, 10000.0},
                      LabelCase{"5'", 1, 1524.0}, LabelCase{"2'4\"", 1, 711.2},
                      LabelCase{"INF", 0, Infinite}, LabelCase{"\u221e", 1, Infinite},
                      LabelCase{"FEET", 0, std::nullopt}, LabelCase{"5'", 0, std::nullopt},
                      LabelCase{"1.50", 1, std::nullopt}, LabelCase{"3'12\"", 1, std::nullopt},
                      LabelCase{"0.00", 0, std::nullopt}, LabelCase{"-2", 0, std::nullopt},
                      LabelCase{"", 0, std::nullopt}));

// The sample station's collimator presets: 15 000 counts of target travel a dioptre, infinity
// at 300 000; a bank-1 preset without the collimator lens and a label that is no distance.
AfstandTabel sampleTable() {
    // Indices run row, bank, unit. The last field marks a preset taken with the collimator lens.
    AfstandTabel table;
    // This preset lacks the collimator flag and so ties nothing: at 285000 it would contradict the
    // expected 1000 mm.
    table[1][0][0] = {"1.00", 239785, 0};
    table[1][1][0] = {"1.50", 290000, 1};
    table[2][1][0] = {"2.00", 292500, 1};
    table[3][1][0] = {"5.00", 297000, 1};
    table[4][1][0] = {"10.00", 298500, 1};
    // "FAR" reads as no distance, so this preset is skipped.
    table[5][1][0] = {"FAR", 299000, 1};
    table[1][1][1] = {"5'", 290157, 1};
    return table;
}

struct CountsCase {
    const char* name;
    int counts;
    double distance_mm;
};

class ApparentDistance : public ::testing::TestWithParam<CountsCase> {};

TEST_P(ApparentDistance, FollowsTheCollimatorPresetsInReciprocalDistance) {
    const CollimatorDistances distances(sampleTable(), 0, 300000);
    ASSERT_TRUE(distances.usable());
    const auto mm = distances.distanceMm(GetParam().counts);
    ASSERT_TRUE(mm);
    if (std::isinf(GetParam().distance_mm)) {
        EXPECT_TRUE(std::isinf(*mm)) << *mm;
    } else {
        EXPECT_NEAR(*mm, GetParam().distance_mm, 1e-6);
    }
}

// A worked case: 295000 is 5000 counts short of infinity, 1/3 dioptre, so 3000 mm. Counts past the
// reference clamp to infinity, and 285000 extrapolates to 1 dioptre, which is 1000 mm.
INSTANTIATE_TEST_SUITE_P(Cases, ApparentDistance,
                         ::testing::Values(CountsCase{"OnATie", 297000, 5000.0},
                                           CountsCase{"BetweenTies", 295000, 3000.0},
                                           CountsCase{"BetweenTheFarthestAndInfinity", 299250,
                                                      20000.0},
                                           CountsCase{"AtInfinity", 300000, Infinite},
                                           CountsCase{"PastInfinity", 300400, Infinite},
                                           CountsCase{"NearerThanTheNearestTie", 285000, 1000.0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ApparentDistance, NeedsTwoTiesAtDifferentPlaces) {
    AfstandTabel table;
    table[1][1][0] = {"2.00", 292500, 1};
    EXPECT_FALSE(CollimatorDistances(table, 0, 0).usable()) << "one tie, no infinity reference";
    EXPECT_FALSE(CollimatorDistances(table, 0, 0).distanceMm(292500));
    // A single tie together with the infinity reference gives two places.
    EXPECT_TRUE(CollimatorDistances(table, 0, 300000).usable());
    AfstandTabel on_infinity;
    on_infinity[1][1][0] = {"3.00", 300000, 1};
    EXPECT_FALSE(CollimatorDistances(on_infinity, 0, 300000).usable())
        << "a preset on the infinity reference ties nothing new";
    // 290157 is 9843 counts short of infinity, 0.656 dioptre, which is 1524 mm, or 5 feet.
    EXPECT_NEAR(*CollimatorDistances(sampleTable(), 1, 300000).distanceMm(290157), 1524.0, 1e-6)
        << "the feet presets tie the feet scale";
}

} // namespace
} // namespace korvane
