/*
 * Drives FocalKeypad without any window: FormShow fills the entry fields from KorvaneState,
 * digitKey, pointKey and clearEntry edit them, and confirm turns the entry into one KeypadOutcome
 * alternative. The keypad runs in two modes, millimetre focal length and focus distance, and focus
 * distance is entered either in metres or as separate feet and inch fields. Table-driven cases
 * check the fields and the outcome for each key sequence, and others check what an opening shows.
 * Later tests check that every FormShow resets the keypad, and that distanceRefused after a
 * refused move restores the previous distance and clears the typing state.
 */
#include "app/focal_keypad.h"

#include "actuator/position_math.h"

#include <gtest/gtest.h>

#include <sstream>

namespace korvane {
namespace {

// How the keypad is opened: mode, unit setting and the values shown on open.
struct Opening {
    FocalInputKind kind;
    // Unit setting: u'M' for metres, u'F' for feet.
    char16_t MeterFeet;
    double FocalLenght_mm;
    double FocalDistance_mm;
};

constexpr Opening focal_length{FocalInputKind::FocalLength, u'M', 50.0, 2345.678};
// Same as focal_length but with the feet setting, to show the focal length stays in millimetres.
constexpr Opening focal_length_feet_setting{FocalInputKind::FocalLength, u'F', 50.0, 2345.678};
constexpr Opening metric{FocalInputKind::FocusDistance, u'M', 50.0, 2345.678};
// 1.0414 m shows as 3 ft 5 in.
constexpr Opening feet{FocalInputKind::FocusDistance, u'F', 50.0, 1041.4};

// Builds a state that holds only what FormShow reads for these openings.
KorvaneState stateFor(const Opening& opening) {
    KorvaneState state;
    state.SetupSettings.MeterFeet = opening.MeterFeet;
    state.Meting.FocalLenght = opening.FocalLenght_mm;
    state.Meting.FocalDistance = opening.FocalDistance_mm;
    return state;
}

// Keys as typed: digits, '.' the point (inch) key, 'c' the "CE" key.
void press(FocalKeypad& keypad, const std::string& keys) {
    // Any other character is sent as key - '0', so sequences must use only digits, '.' and 'c'.
    for (const char key : keys) {
        if (key == '.') {
            keypad.pointKey();
        } else if (key == 'c') {
            keypad.clearEntry();
        } else {
            keypad.digitKey(key - '0');
        }
    }
}

std::string describe(const KeypadOutcome& outcome) {
    std::ostringstream text;
    // Seventeen significant digits tell apart doubles that differ only in the last bits.
    text.precision(17);
    if (std::holds_alternative<CloseWithoutEffect>(outcome)) {
        text << "close without effect";
    } else if (std::holds_alternative<StayOpen>(outcome)) {
        text << "stay open";
    } else if (const auto* store = std::get_if<StoreFocalLength>(&outcome)) {
        text << "store focal length " << store->FocalLenght_mm;
    } else if (const auto* move = std::get_if<MoveToDistance>(&outcome)) {
        text << "move to " << move->distance_m << " m";
    } else {
        text << "error: " << std::get<ConversionError>(outcome).message;
    }
    return text.str();
}

struct KeyCase {
    const char* name;
    Opening opening;
    std::string keys;
    std::string edit1, edit2; // the value fields after the keys
    // True while the opening value is untouched; "c" alone keeps it true, and any other key clears
    // it.
    bool first;
    // Field that the next digit goes to.
    KeypadField typing;
    KeypadOutcome confirmed;
    // Prints only the name, so gtest reports the case by name and not as raw bytes.
    friend void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }
};

class KeySequence : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeySequence, ShowsTheEntryAndDecidesOnConfirm) {
    const KeyCase& c = GetParam();
    KorvaneState state = stateFor(c.opening);
    FocalKeypad keypad;
    keypad.FormShow(state, c.opening.kind);
    press(keypad, c.keys);

    EXPECT_EQ(keypad.fields().Edit1, c.edit1);
    EXPECT_EQ(keypad.fields().Edit2, c.edit2);
    EXPECT_EQ(keypad.fields().first, c.first);
    EXPECT_EQ(keypad.typingField(), c.typing);
    const KeypadOutcome outcome = keypad.confirm(state);
    // Outcomes are compared as whole variants; describe spells out both sides on failure.
    EXPECT_TRUE(outcome == c.confirmed)
        << "got " << describe(outcome) << ", expected " << describe(c.confirmed);
}

// Four hundred digits, too long for the conversion to a number.
const std::string many_nines(400, '9');

// On confirm a focal length is truncated to one decimal: 35.67 gives 35.6 and .75 gives 0.7, while
// 0.05 truncates to 0 and keeps the keypad open. In feet entry digits first go to Edit2 (feet);
// the point key moves typing to Edit1 (inches) and empties it, and a later point key keeps typing
// inches. A metric distance cleared with "c" goes to the 2.35 m shown on opening.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeySequence,
    ::testing::Values(
        // Focal length.
        KeyCase{"ConfirmRightAfterOpening", focal_length, "", "50.0", "", true, KeypadField::Edit1,
                CloseWithoutEffect{}},
        KeyCase{"ClearEntryAloneStillCloses", focal_length, "c", "", "", true, KeypadField::Edit1,
                CloseWithoutEffect{}},
        KeyCase{"TruncatedToOneDecimal", focal_length, "35.67", "35.67", "", false,
                KeypadField::Edit1, StoreFocalLength{35.6}},
        KeyCase{"ZeroStaysOpen", focal_length, "0", "0", "", false, KeypadField::Edit1, StayOpen{}},
        KeyCase{"ZeroAfterTruncationStaysOpen", focal_length, "0.05", "0.05", "", false,
                KeypadField::Edit1, StayOpen{}},
        KeyCase{"SecondPointIgnored", focal_length, "1..5", "1.5", "", false, KeypadField::Edit1,
                StoreFocalLength{1.5}},
        KeyCase{"PointAfterClearIsTypedAgain", focal_length, "1.c2.5", "2.5", "", false,
                KeypadField::Edit1, StoreFocalLength{2.5}},
        KeyCase{"LeadingPoint", focal_length, ".75", ".75", "", false, KeypadField::Edit1,
                StoreFocalLength{0.7}},
        KeyCase{"TrailingPoint", focal_length, "85.", "85.", "", false, KeypadField::Edit1,
                StoreFocalLength{85.0}},
        KeyCase{"AlwaysMillimetres", focal_length_feet_setting, "35.6", "35.6", "", false,
                KeypadField::Edit1, StoreFocalLength{35.6}},
        KeyCase{"LonePoint", focal_length, ".", ".", "", false, KeypadField::Edit1,
                ConversionError{"\".\" is not a number."}},
        KeyCase{"EmptyAfterClear", focal_length, "5c", "", "", false, KeypadField::Edit1,
                ConversionError{"No focal length has been typed."}},
        KeyCase{"TooLongFocalLength", focal_length, many_nines, many_nines, "", false,
                KeypadField::Edit1,
                ConversionError{"The focal length typed is too long to be a number."}},
        // Metric focus distance.
        KeyCase{"MetricDistance", metric, "1.5", "1.5", "", false, KeypadField::Edit1,
                MoveToDistance{1.5}},
        KeyCase{"MetricClearedGoesToTheShownDistance", metric, "12c", "", "", false,
                KeypadField::Edit1, MoveToDistance{2.35}},
        KeyCase{"MetricSecondPointIgnored", metric, "2..5", "2.5", "", false, KeypadField::Edit1,
                MoveToDistance{2.5}},
        KeyCase{"MetricLonePoint", metric, ".", ".", "", false, KeypadField::Edit1,
                ConversionError{"\".\" is not a number."}},
        KeyCase{"TooLongDistance", metric, many_nines, many_nines, "", false, KeypadField::Edit1,
                ConversionError{"The distance typed is too long to be a number."}},
        // Feet and inches.
        KeyCase{"FeetOpening", feet, "", "5", "3", true, KeypadField::Edit2, CloseWithoutEffect{}},
        KeyCase{"FeetTypedInchesKept", feet, "12", "5", "12", false, KeypadField::Edit2,
                MoveToDistance{FeetToMeter(12, 5)}},
        KeyCase{"InchesTypedFeetKept", feet, ".7", "7", "3", false, KeypadField::Edit1,
                MoveToDistance{FeetToMeter(3, 7)}},
        KeyCase{"FeetThenInches", feet, "10.11", "11", "10", false, KeypadField::Edit1,
                MoveToDistance{FeetToMeter(10, 11)}},
        KeyCase{"SecondInchKeyKeepsTypingInches", feet, ".1.2", "12", "3", false,
                KeypadField::Edit1, MoveToDistance{FeetToMeter(3, 12)}},
        KeyCase{"FeetClearAloneStillCloses", feet, "c", "", "", true, KeypadField::Edit2,
                CloseWithoutEffect{}},
        KeyCase{"FeetDigitThenClear", feet, "1c", "", "", false, KeypadField::Edit2,
                ConversionError{"The feet field is empty."}},
        KeyCase{"InchKeyEmptiesTheInchField", feet, ".", "", "3", false, KeypadField::Edit1,
                ConversionError{"The inch field is empty."}},
        KeyCase{"ClearLeavesInchInput", feet, ".4c", "", "", false, KeypadField::Edit2,
                ConversionError{"The feet field is empty."}},
        KeyCase{"TooManyFeet", feet, "99999999999", "5", "99999999999", false, KeypadField::Edit2,
                ConversionError{"The number in the feet field is too large."}},
        KeyCase{"TooManyInches", feet, ".99999999999", "99999999999", "3", false,
                KeypadField::Edit1, ConversionError{"The number in the inch field is too large."}}),
    [](const auto& info) { return std::string(info.param.name); });

struct ShowCase {
    const char* name;
    Opening opening;
    std::string edit1, edit2;
    // True when a focus distance opens in feet and inches.
    bool feet_entry;
};

class Opened : public ::testing::TestWithParam<ShowCase> {};

// The entire field set is compared, so any field FormShow fails to reset makes this fail.
TEST_P(Opened, ShowsTheCurrentValueInTheEntryUnit) {
    const ShowCase& c = GetParam();
    KorvaneState state = stateFor(c.opening);
    FocalKeypad keypad;
    keypad.FormShow(state, c.opening.kind);
    FocalKeypadFields expected;
    expected.InputSoort = c.opening.kind;
    expected.feet_entry = c.feet_entry;
    expected.first = true;
    expected.Edit1 = c.edit1;
    expected.Edit2 = c.edit2;
    EXPECT_EQ(keypad.fields(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Opened,
    ::testing::Values(
        ShowCase{"FocalLength", {FocalInputKind::FocalLength, u'M', 35.64, 0}, "35.6", "", false},
        ShowCase{"FocalLengthWithFeetSetting",
                 {FocalInputKind::FocalLength, u'F', 35.66, 0},
                 "35.7",
                 "",
                 false},
        ShowCase{"MetricDistance",
                 {FocalInputKind::FocusDistance, u'M', 0, 2345.678},
                 "2.35",
                 "",
                 false},
        ShowCase{"NegativeZeroHasNoSign",
                 {FocalInputKind::FocusDistance, u'M', 0, -1},
                 "0.00",
                 "",
                 false},
        ShowCase{"FeetDistance", feet, "5", "3", true}),
    [](const auto& info) { return std::string(info.param.name); });

// 1041.4 mm / 25.4 = 41 in, written to the shared state as 3 ft and 5 in.
TEST(FocalKeypad, FeetEntrySetsTheSharedFeetAndInches) {
    KorvaneState state = stateFor(feet);
    FocalKeypad keypad;
    keypad.FormShow(state, FocalInputKind::FocusDistance);
    EXPECT_EQ(state.Feet, 3);
    EXPECT_EQ(state.Inches, 5);
}

TEST(FocalKeypad, EveryShowStartsAfresh) {
    KorvaneState state = stateFor(feet);
    FocalKeypad reused;
    reused.FormShow(state, FocalInputKind::FocusDistance);
    press(reused, "12.7");
    // Switching to metres before the second show must drop the feet entry and the typed keys of
    // the first.
    state.SetupSettings.MeterFeet = u'M';
    reused.FormShow(state, FocalInputKind::FocusDistance);

    FocalKeypad fresh;
    fresh.FormShow(state, FocalInputKind::FocusDistance);
    EXPECT_EQ(reused.fields(), fresh.fields());
    EXPECT_FALSE(reused.fields().feet_entry);
}

struct RefusalCase {
    const char* name;
    Opening opening;
    std::string refused_keys;
    std::string edit1, edit2; // shown again after the refusal
    std::string next_keys;
    KeypadOutcome confirmed;
    friend void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }
};

class Refused : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(Refused, ShowsThePreviousDistanceAndStartsAfresh) {
    const RefusalCase& c = GetParam();
    KorvaneState state = stateFor(c.opening);
    FocalKeypad keypad;
    keypad.FormShow(state, c.opening.kind);
    press(keypad, c.refused_keys);
    // Precondition: the refused keys must first produce a move.
    ASSERT_TRUE(std::holds_alternative<MoveToDistance>(keypad.confirm(state)));
    // Puts the previous distance back in the fields and clears the typing buffers and the point
    // and inch flags checked below.
    keypad.distanceRefused(state);

    EXPECT_EQ(keypad.fields().Edit1, c.edit1);
    EXPECT_EQ(keypad.fields().Edit2, c.edit2);
    EXPECT_EQ(keypad.fields().FLenght, "");
    EXPECT_EQ(keypad.fields().FLenght2, "");
    EXPECT_FALSE(keypad.fields().punt);
    EXPECT_FALSE(keypad.fields().InchInput);
    press(keypad, c.next_keys);
    const KeypadOutcome outcome = keypad.confirm(state);
    EXPECT_TRUE(outcome == c.confirmed)
        << "got " << describe(outcome) << ", expected " << describe(c.confirmed);
}

// Metric "1.5" after the refusal accepts its point at once, so the point flag is reset. In feet,
// "4" goes to the feet field with the 5 inches kept, and ".2" goes to the inches with the 3 feet
// kept.
INSTANTIATE_TEST_SUITE_P(Cases, Refused,
                         ::testing::Values(RefusalCase{"MetricPointAtOnce", metric, "99.5", "2.35",
                                                       "", "1.5", MoveToDistance{1.5}},
                                           RefusalCase{"FeetDigitsGoToFeetAgain", feet, "9.70", "5",
                                                       "3", "4", MoveToDistance{FeetToMeter(4, 5)}},
                                           RefusalCase{"FeetInchKeyAtOnce", feet, "9.70", "5", "3",
                                                       ".2", MoveToDistance{FeetToMeter(3, 2)}}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace korvane
