#include "app/focal_keypad.h"

#include "actuator/position_math.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <system_error>

namespace korvane {

namespace {

// Fixed decimals with a full stop whatever the locale; a value that rounds to zero has no sign.
std::string fixedText(double value, int decimals) {
    char text[400]; // the largest double has 309 digits before the point
    const auto [end, error] =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    std::string result(text, error == std::errc{} ? end : text);
    if (result.starts_with('-') && result.find_first_not_of("0.", 1) == std::string::npos) {
        result.erase(0, 1);
    }
    return result;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// A typed decimal: digits with at most one point. Its length is not limited by the keys, so a
// value beyond what a double holds is refused rather than turned into infinity.
std::variant<double, ConversionError> typedDecimal(const std::string& text,
                                                   const std::string& what) {
    if (text.empty()) {
        return ConversionError{"No " + what + " has been typed."};
    }
    const bool well_formed =
        std::all_of(text.begin(), text.end(), [](char c) { return isDigit(c) || c == '.'; }) &&
        std::count(text.begin(), text.end(), '.') <= 1 &&
        std::any_of(text.begin(), text.end(), isDigit);
    if (!well_formed) {
        return ConversionError{"\"" + text + "\" is not a number."};
    }
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
    if (error != std::errc{} || stop != end) {
        return ConversionError{"The " + what + " typed is too long to be a number."};
    }
    return value;
}

// A whole number shown in a feet or inch field: typed digits, or what MeterToFeet gave.
std::variant<int, ConversionError> shownWholeNumber(const std::string& text,
                                                    const std::string& field) {
    if (text.empty()) {
        return ConversionError{"The " + field + " field is empty."};
    }
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error == std::errc::result_out_of_range) {
        return ConversionError{"The number in the " + field + " field is too large."};
    }
    if (error != std::errc{} || stop != end) {
        return ConversionError{"\"" + text + "\" in the " + field +
                               " field is not a whole number."};
    }
    return value;
}

// Keeps at most one digit after the point: the focal length is truncated to tenths in the text
// itself, so 35.6 stays 35.6 where 35.6 x 10 in binary could fall just short of 356.
std::string oneDecimal(const std::string& text) {
    const auto point = text.find('.');
    return point == std::string::npos ? text : text.substr(0, point + 2);
}

} // namespace

void FocalKeypad::FormShow(KorvaneState& state, FocalInputKind InputSoort) {
    fields_ = FocalKeypadFields{};
    fields_.InputSoort = InputSoort;
    fields_.feet_entry =
        InputSoort == FocalInputKind::FocusDistance && state.SetupSettings.MeterFeet != u'M';
    showCurrentValue(state);
    fields_.first = true;
}

void FocalKeypad::showCurrentValue(KorvaneState& state) {
    const MetingRecord& meting = state.Meting;
    if (fields_.InputSoort == FocalInputKind::FocalLength) {
        fields_.Edit1 = fixedText(meting.FocalLenght, 1);
    } else if (!fields_.feet_entry) {
        fields_.Edit1 = fixedText(meting.FocalDistance / 1000, 2);
    } else {
        MeterToFeet(state, meting.FocalDistance / 1000);
        fields_.Edit1 = std::to_string(state.Inches);
        fields_.Edit2 = std::to_string(state.Feet);
    }
}

void FocalKeypad::digitKey(int digit) {
    assert(digit >= 0 && digit <= 9);
    (fields_.InchInput ? fields_.FLenght2 : fields_.FLenght) += static_cast<char>('0' + digit);
    CheckInput();
}

void FocalKeypad::pointKey() {
    if (fields_.feet_entry) {
        fields_.InchInput = true;
    } else if (fields_.punt) {
        return;
    } else {
        fields_.FLenght += '.';
        fields_.punt = true;
    }
    CheckInput();
}

void FocalKeypad::clearEntry() {
    fields_.FLenght.clear();
    fields_.FLenght2.clear();
    fields_.Edit1.clear();
    fields_.Edit2.clear();
    if (fields_.feet_entry) {
        fields_.InchInput = false;
    }
    fields_.punt = false;
}

void FocalKeypad::CheckInput() {
    if (!fields_.feet_entry) {
        fields_.Edit1 = fields_.FLenght;
    } else if (fields_.InchInput) {
        fields_.Edit1 = fields_.FLenght2;
    } else {
        fields_.Edit2 = fields_.FLenght;
    }
    fields_.first = false;
}

KeypadOutcome FocalKeypad::confirm(const KorvaneState& state) const {
    if (fields_.first) {
        return CloseWithoutEffect{};
    }
    return fields_.InputSoort == FocalInputKind::FocalLength ? confirmFocalLength()
                                                             : confirmDistance(state);
}

KeypadOutcome FocalKeypad::confirmFocalLength() const {
    const auto parsed = typedDecimal(oneDecimal(fields_.FLenght), "focal length");
    if (const auto* error = std::get_if<ConversionError>(&parsed)) {
        return *error;
    }
    // Checked after truncation: 0.05 would otherwise store a focal length of 0.0.
    const double FocalLenght_mm = std::get<double>(parsed);
    if (FocalLenght_mm <= 0) {
        return StayOpen{};
    }
    return StoreFocalLength{FocalLenght_mm};
}

KeypadOutcome FocalKeypad::confirmDistance(const KorvaneState& state) const {
    if (!fields_.feet_entry) {
        // Nothing typed: the current distance again, as the field showed it.
        const std::string text = fields_.FLenght.empty()
                                     ? fixedText(state.Meting.FocalDistance / 1000, 2)
                                     : fields_.FLenght;
        const auto parsed = typedDecimal(text, "distance");
        if (const auto* error = std::get_if<ConversionError>(&parsed)) {
            return *error;
        }
        return MoveToDistance{std::get<double>(parsed)};
    }
    const auto feet = shownWholeNumber(fields_.Edit2, "feet");
    if (const auto* error = std::get_if<ConversionError>(&feet)) {
        return *error;
    }
    const auto inches = shownWholeNumber(fields_.Edit1, "inch");
    if (const auto* error = std::get_if<ConversionError>(&inches)) {
        return *error;
    }
    return MoveToDistance{FeetToMeter(std::get<int>(feet), std::get<int>(inches))};
}

void FocalKeypad::distanceRefused(KorvaneState& state) {
    fields_.FLenght.clear();
    fields_.FLenght2.clear();
    fields_.punt = false;
    fields_.InchInput = false;
    showCurrentValue(state);
}

KeypadField FocalKeypad::typingField() const {
    return fields_.feet_entry && !fields_.InchInput ? KeypadField::Edit2 : KeypadField::Edit1;
}

} // namespace korvane
