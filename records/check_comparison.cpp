/*
 * Each mark of a newer check is paired with the first mark of an earlier check that has the same
 * label and distance. Both errors and their change in mm and in depths of field are reported.
 * Earlier marks that have no partner are dropped, and the result keeps the newer check's order.
 */
#include "records/check_comparison.h"

#include <algorithm>
#include <cmath>

namespace korvane {

namespace {

// Distances are calibrated to the millimetre; infinity equals only infinity.
constexpr double same_distance_mm = 0.5;

bool sameMark(const RecordedScaleMark& a, const RecordedScaleMark& b) {
    if (a.mark != b.mark) {
        return false;
    }
    // Subtracting infinities gives NaN, so an infinite distance matches only an equal one.
    if (std::isinf(a.mark_distance_mm) || std::isinf(b.mark_distance_mm)) {
        return a.mark_distance_mm == b.mark_distance_mm;
    }
    // e.g. 1200.0 and 1200.4 mm match; 1200.0 and 1200.6 do not.
    return std::abs(a.mark_distance_mm - b.mark_distance_mm) <= same_distance_mm;
}

std::optional<double> difference(std::optional<double> now, std::optional<double> before) {
    // A non-finite error gives no change rather than an infinity or NaN.
    if (!now || !before || !std::isfinite(*now) || !std::isfinite(*before)) {
        return std::nullopt;
    }
    return *now - *before;
}

} // namespace

std::vector<MarkChange> CompareScaleMarks(const std::vector<RecordedScaleMark>& now,
                                          const std::vector<RecordedScaleMark>& before) {
    std::vector<MarkChange> changes;
    changes.reserve(now.size());
    for (const RecordedScaleMark& mark : now) {
        // The present error is kept even when no earlier mark matches.
        MarkChange change{.mark = mark.mark, .error_now_mm = mark.error_mm};
        const auto earlier = std::find_if(before.begin(), before.end(),
                                          [&mark](const auto& b) { return sameMark(mark, b); });
        if (earlier != before.end()) {
            change.error_before_mm = earlier->error_mm;
            change.change_mm = difference(mark.error_mm, earlier->error_mm);
            change.change_dof =
                difference(mark.error_in_depths_of_field, earlier->error_in_depths_of_field);
        }
        changes.push_back(std::move(change));
    }
    return changes;
}

} // namespace korvane
