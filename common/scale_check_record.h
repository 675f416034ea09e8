#pragma once

#include <optional>
#include <string>
#include <vector>

namespace korvane {

enum class ScaleVerdict { NotMeasured, Within, Outside };

// One focus-scale mark of the guided check: the preset it comes from and, once auto focus has
// run with the lens's ring on that mark, where the lens really focuses.
struct ScaleCheckRow {
    int row = 0;                           // the preset's row in the distance table, 1-based
    std::string mark;                      // the preset's label, as engraved: "1.20", "3'4\""
    int mark_counts = 0;                   // the preset's target location in the distance table
    bool collimator_lens = false;          // the preset is reached with the collimator lens in
    double mark_mm = 0.0;                  // the distance the mark stands for
    std::optional<double> measured_counts; // where the lens focuses, target location counts
    double measured_mm = 0.0;
    double error_mm = 0.0;  // measured less marked: positive when the lens focuses farther
    double error_dof = 0.0; // the error in depths of field on its side of the mark
    ScaleVerdict verdict = ScaleVerdict::NotMeasured;
};

// The last guided check of a lens's focus scale: one bank and unit of the distance table.
struct ScaleCheckResult {
    int bank = 0;
    int scale = 0; // 0 metres, 1 feet
    double focal_length_mm = 0.0;
    double tolerance_dof = 0.0;
    std::vector<ScaleCheckRow> rows;
};

} // namespace korvane
