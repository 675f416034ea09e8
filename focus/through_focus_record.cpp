/*
 * Keeps a bounded list of per-position contrast means. add refuses a measurement with a non-finite
 * axis and hands the rest to addMeasured. addMeasured opens a new sample only when the position
 * differs from the last sample's, and folds each finite axis into that sample's running mean.
 * curve reads the samples back in recorded order, skipping positions where the asked axis has no
 * measurement.
 */
#include "focus/through_focus_record.h"

#include <cmath>

namespace korvane {

void ThroughFocusRecord::add(int position_counts, double contrast_h, double contrast_v) {
    // A garbled measurement must not poison a whole position's mean.
    if (!std::isfinite(contrast_h) || !std::isfinite(contrast_v)) {
        return;
    }
    addMeasured(position_counts, contrast_h, contrast_v);
}

void ThroughFocusRecord::addMeasured(int position_counts, std::optional<double> contrast_h,
                                     std::optional<double> contrast_v) {
    const bool h = contrast_h.has_value() && std::isfinite(*contrast_h);
    const bool v = contrast_v.has_value() && std::isfinite(*contrast_v);
    if (!h && !v) {
        return;
    }
    // Only the last sample is compared, so coming back to an earlier position opens a new sample
    // rather than merging with the old one. At capacity the oldest sample is erased first, which
    // shifts the whole vector.
    if (samples_.empty() || samples_.back().position_counts != position_counts) {
        if (samples_.size() == capacity) {
            samples_.erase(samples_.begin());
        }
        samples_.push_back({position_counts, 0.0, 0.0, 0, 0, 0});
    }
    ThroughFocusSample& last = samples_.back();
    // This counts every accepted call, even one with a single axis, while the per-axis counts
    // below drive the means.
    ++last.measurements;
    const auto average = [](double& mean, int& count, double value) {
        ++count;
        // This is an incremental mean with no running sum: values 2 then 4 move the mean from 0 to
        // 2 (count 1), then to 2 + (4 - 2) / 2 = 3 (count 2).
        mean += (value - mean) / count;
    };
    if (h) {
        average(last.contrast_h, last.measurements_h, *contrast_h);
    }
    if (v) {
        average(last.contrast_v, last.measurements_v, *contrast_v);
    }
}

std::vector<CurvePoint> ThroughFocusRecord::curve(ContrastAxis axis) const {
    std::vector<CurvePoint> points;
    points.reserve(samples_.size());
    for (const ThroughFocusSample& sample : samples_) {
        const bool measured = axis == ContrastAxis::Horizontal ? sample.measurements_h > 0
                              : axis == ContrastAxis::Vertical
                                  ? sample.measurements_v > 0
                                  : sample.measurements_h > 0 && sample.measurements_v > 0;
        if (!measured) {
            continue;
        }
        // The sum is kept only for Both, which is reached only when both axes were measured; means
        // of 0.3 and 0.4 give 0.7.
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
