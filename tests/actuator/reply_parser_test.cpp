/*
 * Tests the steps that turn a controller's text reply into values: clean strips a raw line down to
 * the characters the fields use, ScanReplyFields splits that into position and input digits,
 * ParseReplyInteger converts such digits, and DeriveInputFlags turns the input number into four
 * switch flags.
 */
#include "actuator/reply_parser.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

struct CleanCase {
    const char* raw;
    const char* filtered;
};

class ReplyFilter : public ::testing::TestWithParam<CleanCase> {};

TEST_P(ReplyFilter, KeepsOnlyTheCharactersOfTheFields) {
    EXPECT_EQ(clean(GetParam().raw), GetParam().filtered);
}

// Backticks, colons, digits, '#', and lower-case 'l' and 'x' survive, while upper case, commas,
// spaces, tabs, points and line ends are dropped.
INSTANTIATE_TEST_SUITE_P(Cases, ReplyFilter,
                         ::testing::Values(CleanCase{"", ""}, CleanCase{"\r\n", ""},
                                           CleanCase{"`l-25`:14`\r\n", "`l25`:14`"},
                                           CleanCase{"L12,5 .A`#x", "125`#x"},
                                           CleanCase{" `l1`\t:2` ", "`l1`:2`"}));

TEST(ReplyFilter, ExaminesOnlyTheFirstHundredCharacters) {
    const std::string endless(10000, '7');
    // An 'l' followed by 10000 sevens comes back with only 99 of them, so no more than 100
    // characters are examined.
    EXPECT_EQ(clean("l" + endless), "l" + endless.substr(0, 99));
}

struct ScanCase {
    const char* filtered;
    const char* position;
    const char* input;
};

class FieldScan : public ::testing::TestWithParam<ScanCase> {};

TEST_P(FieldScan, FindsPositionAndInputFields) {
    const ReplyFields fields = ScanReplyFields(GetParam().filtered);
    EXPECT_EQ(fields.position, GetParam().position);
    EXPECT_EQ(fields.input, GetParam().input);
}

// Position digits follow an 'l' and input digits a ':', each running to the next backtick or the
// end; digits with neither in front are skipped, and repeated fields run together, giving "56" and
// "1515".
INSTANTIATE_TEST_SUITE_P(Cases, FieldScan,
                         ::testing::Values(ScanCase{"l123456`:14`", "123456", "14"},
                                           ScanCase{"`l5`:15`", "5", "15"}, ScanCase{"", "", ""},
                                           ScanCase{"l77`", "77", ""}, ScanCase{":14`", "", "14"},
                                           ScanCase{"l12", "12", ""}, ScanCase{"3`:15`", "", "15"},
                                           ScanCase{"`l5`:15``l6`:15`", "56", "1515"},
                                           ScanCase{"``````", "", ""}, ScanCase{"xyz#", "", ""}));

struct IntegerCase {
    const char* text;
    std::optional<int> value;
};

class ReplyInteger : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(ReplyInteger, ConvertsOnlyWholeDecimalNumbers) {
    EXPECT_EQ(ParseReplyInteger(GetParam().text), GetParam().value);
}

// Surrounding spaces are accepted, but an empty text, a stray letter or a value above the int
// range gives no value; 2147483647 itself still converts.
INSTANTIATE_TEST_SUITE_P(Cases, ReplyInteger,
                         ::testing::Values(IntegerCase{"14", 14}, IntegerCase{" 7 ", 7},
                                           IntegerCase{"", std::nullopt},
                                           IntegerCase{"12a3", std::nullopt},
                                           IntegerCase{"99999999999", std::nullopt},
                                           IntegerCase{"2147483647", 2147483647}));

struct FlagCase {
    int logic;
    bool limit, lens, mount_long, mount_short;
};

class InputFlags : public ::testing::TestWithParam<FlagCase> {};

TEST_P(InputFlags, AnInputIsActiveWhenItsBitIsZero) {
    IORecord io;
    DeriveInputFlags(GetParam().logic, io);
    EXPECT_EQ(io.ActuatorLimit, GetParam().limit);
    EXPECT_EQ(io.CollimatorLens, GetParam().lens);
    EXPECT_EQ(io.MODLong, GetParam().mount_long);
    EXPECT_EQ(io.MODShort, GetParam().mount_short);
}

// Bit 0 is the limit, bit 1 the collimator lens, bit 2 the long mount and bit 3 the short mount:
// 13 clears only bit 1 and so sets only the lens flag, and 0 sets all four.
INSTANTIATE_TEST_SUITE_P(Cases, InputFlags,
                         ::testing::Values(FlagCase{15, false, false, false, false},
                                           FlagCase{14, true, false, false, false},
                                           FlagCase{13, false, true, false, false},
                                           FlagCase{11, false, false, true, false},
                                           FlagCase{7, false, false, false, true},
                                           FlagCase{0, true, true, true, true}));

} // namespace
} // namespace korvane
