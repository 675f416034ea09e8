#pragma once

#include "common/records.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// One engraved distance on the lens's focus ring, and where the lens is sharp when the ring is
// turned to it: at the mark's true position (the collimator's calibrated position for that
// distance, physical actuator counts) off by the mark's engraving error.
struct FocusRingMark {
    std::string label;
    int true_position_counts = 0;
    int error_counts = 0;
};

// The simulated lens's focus ring. At infinity (no mark chosen) the lens is sharp where the
// bench says; turned to a mark it is sharp where that mark puts it.
class SimulatedFocusRing {
  public:
    explicit SimulatedFocusRing(int infinity_position_counts)
        : infinity_position_counts_(infinity_position_counts) {}

    // Replaces the marks; their errors start at 0 and the ring goes back to infinity.
    void setMarks(const std::vector<FocusRingMark>& marks);
    const std::vector<FocusRingMark>& marks() const { return marks_; }
    // Mark errors in order; marks beyond the list get 0. Refused (false) with more errors
    // than marks.
    bool setMarkErrors(const std::vector<int>& error_counts);

    // Turns the ring to a mark (0-based) or, with nullopt, to infinity; false for no such mark.
    bool turnTo(std::optional<int> mark);
    std::optional<int> mark() const { return mark_; }
    // Where the lens is sharp now, physical actuator counts.
    int sharpPositionCounts() const;

  private:
    int infinity_position_counts_;
    std::vector<FocusRingMark> marks_;
    std::optional<int> mark_;
};

// The ring's marks from a bank and scale of the distance table (scale 0 metric, 1 feet): each
// assigned preset is a mark, sharp where the table sends the target for it.
std::vector<FocusRingMark> FocusRingMarksOf(const AfstandTabel& table, int bank, int scale);

// Mark errors as the bench window takes them: whole counts separated by commas or spaces,
// "0, 120, -80". An error names the first field that is not a whole number.
struct MarkErrorsText {
    std::vector<int> error_counts;
    std::string error; // empty when the text was read whole
};
MarkErrorsText ParseMarkErrors(std::string_view text);

} // namespace korvane
