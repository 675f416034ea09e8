#pragma once

#include "focus/best_focus_fit.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace korvane {

// Which contrast of the picture a curve follows.
enum class ContrastAxis { Horizontal, Vertical, Both };

// One position of the through-focus record: the mean contrasts measured there. An axis with no
// measurement at the position has a mean of 0 and is left out of its curve.
struct ThroughFocusSample {
    int position_counts = 0; // target location, counts from the infinity end
    double contrast_h = 0.0;
    double contrast_v = 0.0;
    int measurements = 0;   // of either axis
    int measurements_h = 0; // of each
    int measurements_v = 0;
};

// The horizontal and vertical contrasts against the target's position as the controller
// reported it when the picture was measured. Measurements at the position of the previous one
// are averaged into it, so a carriage standing still adds no points, only less noise.
class ThroughFocusRecord {
  public:
    // The oldest samples give way beyond this many; a long session stays bounded.
    static constexpr std::size_t capacity = 4000;

    void add(int position_counts, double contrast_h, double contrast_v);
    // A measurement that may have one axis only, as an MTF with one of its two edges refused:
    // the other axis's curve keeps the point.
    void addMeasured(int position_counts, std::optional<double> contrast_h,
                     std::optional<double> contrast_v);
    void clear() { samples_.clear(); }
    bool empty() const { return samples_.empty(); }
    std::size_t size() const { return samples_.size(); }
    const std::vector<ThroughFocusSample>& samples() const { return samples_; }

    // The curve of one axis (Both: the sum of the two), in the order recorded, of the positions
    // where that axis (Both: each) was measured.
    std::vector<CurvePoint> curve(ContrastAxis axis) const;

  private:
    std::vector<ThroughFocusSample> samples_;
};

} // namespace korvane
