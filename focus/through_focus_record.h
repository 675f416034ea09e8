#pragma once

#include "focus/best_focus_fit.h"

#include <cstddef>
#include <vector>

namespace korvane {

// Which contrast of the picture a curve follows.
enum class ContrastAxis { Horizontal, Vertical, Both };

// One position of the through-focus record: the mean contrasts measured there.
struct ThroughFocusSample {
    int position_counts = 0; // target location, counts from the infinity end
    double contrast_h = 0.0;
    double contrast_v = 0.0;
    int measurements = 0;
};

// The horizontal and vertical contrasts against the target's position as the controller
// reported it when the picture was measured. Measurements at the position of the previous one
// are averaged into it, so a carriage standing still adds no points, only less noise.
class ThroughFocusRecord {
  public:
    // The oldest samples give way beyond this many; a long session stays bounded.
    static constexpr std::size_t capacity = 4000;

    void add(int position_counts, double contrast_h, double contrast_v);
    void clear() { samples_.clear(); }
    bool empty() const { return samples_.empty(); }
    std::size_t size() const { return samples_.size(); }
    const std::vector<ThroughFocusSample>& samples() const { return samples_; }

    // The curve of one axis (Both: the sum of the two), in the order recorded.
    std::vector<CurvePoint> curve(ContrastAxis axis) const;

  private:
    std::vector<ThroughFocusSample> samples_;
};

} // namespace korvane
