#pragma once

#include "common/records.h"

#include <optional>
#include <string_view>
#include <vector>

namespace korvane {

// The distance an engraved label stands for, mm: metres ("1.50") on scale 0, feet and inches
// ("5'", "2'4\"") on scale 1, and "INF" or "∞" on either as infinity. None for any other text.
std::optional<double> EngravedDistanceMm(std::string_view label, int scale);

// What a target location means with the collimator lens fitted. The bench's own distance no
// longer holds there: the lens sees the collimator's image, so the calibrated collimator presets
// of one unit, and the infinity reference, tie target locations to engraved distances. Between
// ties the reciprocal distance goes linearly with the target location, as a lens's image moves;
// beyond the outer ties the nearest pair's line goes on.
class CollimatorDistances {
  public:
    CollimatorDistances(const AfstandTabel& table, int scale, int infinity_counts);

    // Two ties at least, at different target locations.
    bool usable() const { return ties_.size() >= 2; }
    // The apparent distance of a target location, mm; infinite at or past infinity. None when
    // not usable.
    std::optional<double> distanceMm(int counts) const;

  private:
    struct Tie {
        int counts = 0;
        double per_mm = 0.0; // reciprocal distance
    };
    std::vector<Tie> ties_; // by target location
};

} // namespace korvane
