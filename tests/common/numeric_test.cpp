/*
 * Checks the rounding helpers. Round sends halves to the even neighbour and Trunc drops the
 * fraction toward zero. Div truncates integer quotients toward zero.
 */
#include "common/numeric.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

struct RoundCase {
    long double value;
    std::int64_t rounded;
    std::int64_t truncated;
};

class Rounding : public ::testing::TestWithParam<RoundCase> {};

TEST_P(Rounding, HalvesGoToEvenAndTruncGoesTowardZero) {
    EXPECT_EQ(Round(GetParam().value), GetParam().rounded);
    EXPECT_EQ(Trunc(GetParam().value), GetParam().truncated);
}

// The large half 239784.5 must still go to the even 239784. -2.7 rounds to -3 but truncates to -2,
// so the two helpers part on negative fractions.
INSTANTIATE_TEST_SUITE_P(Cases, Rounding,
                         ::testing::Values(RoundCase{0.5L, 0, 0}, RoundCase{1.5L, 2, 1},
                                           RoundCase{2.5L, 2, 2}, RoundCase{-0.5L, 0, 0},
                                           RoundCase{-1.5L, -2, -1}, RoundCase{-2.7L, -3, -2},
                                           RoundCase{2.49L, 2, 2},
                                           RoundCase{239784.5L, 239784, 239784}));

// Div(-7, 2) gives -3, not the floored -4.
TEST(Div, TruncatesTowardZero) {
    EXPECT_EQ(Div(7, 2), 3);
    EXPECT_EQ(Div(-7, 2), -3);
    EXPECT_EQ(Div(7, -2), -3);
}

} // namespace
} // namespace korvane
