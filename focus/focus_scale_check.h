#pragma once

#include "common/records.h"
#include "common/scale_check_record.h"

#include <functional>
#include <optional>
#include <vector>

namespace korvane {

// The depth of field the verdict is judged by: the lens at f/2 with a circle of confusion of
// 0.025 mm, what a cinema camera's sensor of Super 35 size is usually given. At f/2 the depth
// is about the least a lens is used with, so a mark judged within it is within it at any stop.
inline constexpr double ScaleCheckFNumber = 2.0;
inline constexpr double ScaleCheckCircleOfConfusionMm = 0.025;
// Half the depth of field on the error's side, unless the technician sets another.
inline constexpr double DefaultScaleToleranceDof = 0.5;

// The nearest and farthest sharp distances, mm, for a lens focused at `distance_mm`. At or
// beyond the hyperfocal distance the far limit is infinite. Focal lengths below 1 mm count as
// 1 mm.
struct DepthOfField {
    double near_mm = 0.0;
    double far_mm = 0.0;
};
DepthOfField DepthOfFieldAt(double distance_mm, double focal_length_mm);

// The focus distance, mm, that a target location stands for, with or without the collimator
// lens; infinite at or past infinity.
using MarkDistance = std::function<double(int counts, bool collimator_lens)>;

// The marks of one bank and scale (0 metres, 1 feet) of the distance table: every preset with a
// label and a position, in the table's order, each with the distance it stands for.
std::vector<ScaleCheckRow> ScaleCheckMarks(const AfstandTabel& table, int bank, int scale,
                                           const MarkDistance& distance_mm_of);

// Enters where the lens focused with its ring on the row's mark (none: auto focus found no
// focus), the distance that position stands for, the error in mm and in depths of field, and
// the verdict against `tolerance_dof`. A lens that focuses at infinity has an infinite error in
// mm; in depths of field it is then the share of the far depth in reciprocal distance.
void EnterScaleMeasurement(ScaleCheckRow& row, std::optional<double> measured_counts,
                           const MarkDistance& distance_mm_of, double focal_length_mm,
                           double tolerance_dof);

} // namespace korvane
