/*
 * Checks that portNumberOf reads the run of digits that starts at a name's first digit. "COM1A2"
 * gives 1, and a name with no digit, including an empty one, gives no number.
 */
#include "platform/port_names.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace korvane {
namespace {

struct PortNameCase {
    std::string name;
    std::optional<int> number;
};

class PortNumberOfTest : public ::testing::TestWithParam<PortNameCase> {};

TEST_P(PortNumberOfTest, TakesTheDigitsAfterTheFirstDigit) {
    EXPECT_EQ(portNumberOf(GetParam().name), GetParam().number);
}

// "/dev/pts/17" shows that slashes before the digits are passed over like letters.
INSTANTIATE_TEST_SUITE_P(
    Names, PortNumberOfTest,
    ::testing::Values(PortNameCase{"COM3", 3}, PortNameCase{"COM12", 12},
                      PortNameCase{"ttyUSB0", 0}, PortNameCase{"/dev/pts/17", 17},
                      PortNameCase{"ttyS4", 4}, PortNameCase{"COM", std::nullopt},
                      PortNameCase{"", std::nullopt}, PortNameCase{"COM1A2", 1}));

} // namespace
} // namespace korvane
