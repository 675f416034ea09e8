/*
 * Models where a simulated lens is sharp as its focus ring turns: each mark's sharp position is
 * its true position plus an engraving error, and with no mark chosen the ring sits at the fixed
 * infinity position. FocusRingMarksOf builds the marks from the distance table, and
 * ParseMarkErrors turns bench text into errors for setMarkErrors. setMarks clears all errors, so
 * errors must be set after the marks.
 */
#include "sim/simulated_focus_ring.h"

#include "common/focus_scale_geometry.h"

#include <charconv>

namespace korvane {

void SimulatedFocusRing::setMarks(const std::vector<FocusRingMark>& marks) {
    marks_ = marks;
    for (FocusRingMark& mark : marks_) {
        mark.error_counts = 0;
    }
    // An index into the old marks could point past the new ones, so the ring returns to infinity.
    mark_.reset();
}

bool SimulatedFocusRing::setMarkErrors(const std::vector<int>& error_counts) {
    if (error_counts.size() > marks_.size()) {
        return false;
    }
    for (std::size_t i = 0; i < marks_.size(); ++i) {
        // With three marks and errors {120}, the marks get 120, 0, 0; an empty list clears every
        // error.
        marks_[i].error_counts = i < error_counts.size() ? error_counts[i] : 0;
    }
    return true;
}

bool SimulatedFocusRing::turnTo(std::optional<int> mark) {
    // Only an in-range index or nullopt is stored, so sharpPositionCounts can index marks_ without
    // checking.
    if (mark && (*mark < 0 || *mark >= static_cast<int>(marks_.size()))) {
        return false;
    }
    mark_ = mark;
    return true;
}

int SimulatedFocusRing::sharpPositionCounts() const {
    if (!mark_) {
        return infinity_position_counts_;
    }
    const FocusRingMark& mark = marks_[static_cast<std::size_t>(*mark_)];
    // A true position of 240000 with an error of -80 gives 239920.
    return mark.true_position_counts + mark.error_counts;
}

std::vector<FocusRingMark> FocusRingMarksOf(const AfstandTabel& table, int bank, int scale) {
    std::vector<FocusRingMark> marks;
    for (int row = 1; row <= PresetRows; ++row) {
        const AfstandRecord& entry = table[row][bank][scale];
        // Rows with no label or a zero target value are not marks.
        if (!entry.Afstand.empty() && entry.Waarde != 0) {
            marks.push_back({entry.Afstand, ActuatorCountsOfTarget(entry.Waarde), 0});
        }
    }
    return marks;
}

MarkErrorsText ParseMarkErrors(std::string_view text) {
    constexpr std::size_t shown_field_chars = 20;
    MarkErrorsText parsed;
    const auto separator = [](char c) { return c == ',' || c == ' ' || c == '\t'; };
    std::size_t i = 0;
    while (i < text.size()) {
        if (separator(text[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && !separator(text[end])) {
            ++end;
        }
        const std::string_view field = text.substr(i, end - i);
        int value = 0;
        const auto [rest, failure] =
            std::from_chars(field.data(), field.data() + field.size(), value);
        // from_chars stops at the first bad character, so "12x" parses 12 and leaves rest at 'x';
        // that case, a leading '+' and out-of-range values are all refused.
        if (failure != std::errc{} || rest != field.data() + field.size()) {
            // Counts read before the bad field are dropped, so a failed parse returns no errors at
            // all.
            parsed.error_counts.clear();
            parsed.error = "not a whole number of counts: \"" +
                           std::string(field.substr(0, shown_field_chars)) + "\"";
            return parsed;
        }
        parsed.error_counts.push_back(value);
        i = end;
    }
    return parsed;
}

} // namespace korvane
