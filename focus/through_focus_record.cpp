#include "focus/through_focus_record.h"

#include <cmath>

namespace korvane {

void ThroughFocusRecord::add(int position_counts, double contrast_h, double contrast_v) {
    // A garbled measurement must not poison a whole position's mean.
    if (!std::isfinite(contrast_h) || !std::isfinite(contrast_v)) {
        return;
    }
    if (!samples_.empty() && samples_.back().position_counts == position_counts) {
        ThroughFocusSample& last = samples_.back();
        ++last.measurements;
        last.contrast_h += (contrast_h - last.contrast_h) / last.measurements;
        last.contrast_v += (contrast_v - last.contrast_v) / last.measurements;
        return;
    }
    if (samples_.size() == capacity) {
        samples_.erase(samples_.begin());
    }
    samples_.push_back({position_counts, contrast_h, contrast_v, 1});
}

std::vector<CurvePoint> ThroughFocusRecord::curve(ContrastAxis axis) const {
    std::vector<CurvePoint> points;
    points.reserve(samples_.size());
    for (const ThroughFocusSample& sample : samples_) {
        double contrast = sample.contrast_h + sample.contrast_v;
        if (axis == ContrastAxis::Horizontal) {
            contrast = sample.contrast_h;
        } else if (axis == ContrastAxis::Vertical) {
            contrast = sample.contrast_v;
        }
        points.push_back({static_cast<double>(sample.position_counts), contrast});
    }
    return points;
}

} // namespace korvane
