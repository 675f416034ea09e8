#pragma once

#include "common/korvane_state.h"

#include <string>
#include <variant>

namespace korvane {

// What the keypad is asked for; the numbers are those the callers have always used.
enum class FocalInputKind { FocalLength = 0, FocusDistance = 1 };

// The value field a digit goes into: Edit1 holds the value (or the inches in feet entry),
// Edit2 the feet.
enum class KeypadField { Edit1, Edit2 };

// What confirming asks the dialog to do.
struct CloseWithoutEffect {
    bool operator==(const CloseWithoutEffect&) const = default;
};
struct StayOpen {
    bool operator==(const StayOpen&) const = default;
};
// Truncated to one decimal already.
struct StoreFocalLength {
    double FocalLenght_mm;
    bool operator==(const StoreFocalLength&) const = default;
};
// The caller checks the distance with EindAfslag; when it is refused, distanceRefused().
struct MoveToDistance {
    double distance_m;
    bool operator==(const MoveToDistance&) const = default;
};
// Nothing changes and the dialog stays open; the message is for the operator.
struct ConversionError {
    std::string message;
    bool operator==(const ConversionError&) const = default;
};

using KeypadOutcome =
    std::variant<CloseWithoutEffect, StayOpen, StoreFocalLength, MoveToDistance, ConversionError>;

// Everything one show of the keypad holds, and what its value fields show.
struct FocalKeypadFields {
    FocalInputKind InputSoort = FocalInputKind::FocalLength;
    // Focus distance in feet and inches: Edit2 (feet) and its "ft" label are shown and Edit1
    // holds the inches.
    bool feet_entry = false;
    bool first = false;     // nothing typed since the show: confirming closes without effect
    bool punt = false;      // FLenght has its decimal point
    bool InchInput = false; // digits go to FLenght2 (feet entry, after the inch key)
    std::string FLenght;    // mm (focal length), m (metric distance) or whole feet
    std::string FLenght2;   // whole inches
    std::string Edit1;
    std::string Edit2;
    bool operator==(const FocalKeypadFields&) const = default;
};

// The focal-length and focus-distance keypad without its widgets: keys in, field texts and
// the confirm decision out.
class FocalKeypad {
  public:
    // Starts an entry afresh. Reads the unit setting and the current focal length and focus
    // distance; feet entry converts through MeterToFeet, which sets Feet and Inches.
    void FormShow(KorvaneState& state, FocalInputKind InputSoort);

    void digitKey(int digit); // 0 to 9
    // The decimal point; the inch key in feet entry. A second point is ignored.
    void pointKey();
    // "CE": empties the entry; `first` keeps its value, so CE alone still closes on confirm.
    void clearEntry();

    // Reads the current focus distance when a metric entry is empty.
    KeypadOutcome confirm(const KorvaneState& state) const;
    // EindAfslag refused the distance: the current focus distance is shown again and the entry
    // starts afresh.
    void distanceRefused(KorvaneState& state);

    const FocalKeypadFields& fields() const { return fields_; }
    KeypadField typingField() const;

  private:
    void showCurrentValue(KorvaneState& state);
    void CheckInput();
    KeypadOutcome confirmFocalLength() const;
    KeypadOutcome confirmDistance(const KorvaneState& state) const;

    FocalKeypadFields fields_;
};

} // namespace korvane
