/*
 * Checks a lens's engraved focus marks. ScaleCheckMarks lists one bank's marks with their
 * distances. EnterScaleMeasurement sets where the lens really focused, and judges the error in
 * depths of field from DepthOfFieldAt at f/2.
 */
#include "focus/focus_scale_check.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace korvane {

DepthOfField DepthOfFieldAt(double distance_mm, double focal_length_mm) {
    const double f = std::max(focal_length_mm, 1.0); // as auto focus plans it
    // For f = 50, H = 2500 / 0.05 + 50 = 50050 mm.
    const double hyperfocal_mm = f * f / (ScaleCheckFNumber * ScaleCheckCircleOfConfusionMm) + f;
    const double s = distance_mm;
    DepthOfField depth;
    depth.near_mm = s * (hyperfocal_mm - f) / (hyperfocal_mm + s - 2 * f);
    // With f = 50 at s = 5000, the near limit is about 4550 mm and the far limit about 5549 mm.
    depth.far_mm = s < hyperfocal_mm ? s * (hyperfocal_mm - f) / (hyperfocal_mm - s)
                                     : std::numeric_limits<double>::infinity();
    return depth;
}

std::vector<ScaleCheckRow> ScaleCheckMarks(const AfstandTabel& table, int bank, int scale,
                                           const MarkDistance& distance_mm_of) {
    std::vector<ScaleCheckRow> rows;
    if (bank < 0 || bank >= PresetBanks || scale < 0 || scale > 1) {
        return rows;
    }
    for (int row = 1; row <= PresetRows; ++row) {
        const AfstandRecord& entry = table[row][bank][scale];
        // Presets without a label or a position are not marks.
        if (entry.Afstand.empty() || entry.Waarde == 0) {
            continue;
        }
        ScaleCheckRow mark;
        mark.row = row;
        mark.mark = entry.Afstand;
        mark.mark_counts = entry.Waarde;
        mark.collimator_lens = entry.CollimatorRequired == 1;
        mark.mark_mm = distance_mm_of(entry.Waarde, mark.collimator_lens);
        rows.push_back(mark);
    }
    return rows;
}

void EnterScaleMeasurement(ScaleCheckRow& row, std::optional<double> measured_counts,
                           const MarkDistance& distance_mm_of, double focal_length_mm,
                           double tolerance_dof) {
    row.measured_counts = measured_counts;
    if (!measured_counts) {
        row.verdict = ScaleVerdict::NotMeasured;
        return;
    }
    // Fractional counts are rounded to the nearest count before mapping.
    row.measured_mm =
        distance_mm_of(static_cast<int>(std::lround(*measured_counts)), row.collimator_lens);
    row.error_mm = row.measured_mm - row.mark_mm;
    const DepthOfField depth = DepthOfFieldAt(row.mark_mm, focal_length_mm);
    // A long error is measured against the far depth and a short one against the near depth.
    const double side_mm =
        row.error_mm >= 0 ? depth.far_mm - row.mark_mm : row.mark_mm - depth.near_mm;
    if (std::isinf(side_mm) || side_mm <= 0) {
        // Beyond the hyperfocal distance everything farther is sharp: no error in depths of
        // field.
        row.error_dof = 0.0;
    } else if (std::isinf(row.measured_mm)) {
        // For the 5000 mm mark above, this gives 0.0002 / (0.0002 - 0.00018) ≈ 10 depths.
        row.error_dof = (1.0 / row.mark_mm) / (1.0 / row.mark_mm - 1.0 / depth.far_mm);
    } else {
        row.error_dof = row.error_mm / side_mm;
    }
    row.verdict =
        std::abs(row.error_dof) <= tolerance_dof ? ScaleVerdict::Within : ScaleVerdict::Outside;
}

} // namespace korvane
