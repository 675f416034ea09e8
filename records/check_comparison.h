#pragma once

#include "records/check_record.h"

#include <optional>
#include <string>
#include <vector>

namespace korvane {

// How one mark's error changed between two checks of a lens.
struct MarkChange {
    std::string mark{};
    std::optional<double> error_before_mm{}; // none when the mark was not measured then
    std::optional<double> error_now_mm{};
    // Now less before; none unless the mark was measured in both checks. In mm also none when
    // either error is infinite (the lens focused at infinity); the change in depths of field
    // is finite then.
    std::optional<double> change_mm{};
    std::optional<double> change_dof{};
};

// Each mark of `now`, in its order, with the mark of `before` that has the same label and
// stands for the same distance (a bank may be re-calibrated between checks: a mark that moved
// is another mark).
std::vector<MarkChange> CompareScaleMarks(const std::vector<RecordedScaleMark>& now,
                                          const std::vector<RecordedScaleMark>& before);

} // namespace korvane
