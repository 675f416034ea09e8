/*
 * Checks that SignedFixed writes a value with the given number of decimals and prefixes the sign
 * of the text as shown. The sign follows the rounded value, not the input, and infinities print as
 * a signed ∞.
 */
#include "common/signed_fixed.h"

#include <gtest/gtest.h>

#include <limits>

namespace korvane {
namespace {

struct SignedCase {
    double value;
    int decimals;
    const char* text;
};

class SignedFixedText : public ::testing::TestWithParam<SignedCase> {};

TEST_P(SignedFixedText, CarriesTheSignOfWhatIsShown) {
    EXPECT_EQ(SignedFixed(GetParam().value, GetParam().decimals), GetParam().text);
}

constexpr double infinite = std::numeric_limits<double>::infinity();

// -0.04 at one decimal shows 0.0 and so gets "+", while -0.06 shows -0.1 and keeps "-". -1e12 is
// written out in full, with no exponent.
INSTANTIATE_TEST_SUITE_P(
    Cases, SignedFixedText,
    ::testing::Values(SignedCase{1.54, 1, "+1.5"}, SignedCase{-0.26, 2, "-0.26"},
                      SignedCase{-0.04, 1, "+0.0"}, SignedCase{-0.06, 1, "-0.1"},
                      SignedCase{0.0, 2, "+0.00"}, SignedCase{-1e12, 1, "-1000000000000.0"},
                      SignedCase{infinite, 1, "+∞"}, SignedCase{-infinite, 2, "-∞"}));

} // namespace
} // namespace korvane
