#pragma once

#include "common/records.h"
#include "platform/frame.h"
#include "video/measurement.h"

namespace korvane {

// Measures an area of a camera frame into `Meting`, as the window's frame event does.
inline void MeasureAt(const FrameView& frame, MetingRecord& Meting, const MeasureArea& area) {
    const AreaSums sums = MeasureAreaSums(frame, area);
    ContrastHorizontalPixel(Meting, sums);
    ContrastVerticalPixel(Meting, sums);
}

// A square area at the centre of a camera frame.
inline MeasureArea CentreArea(const FrameView& frame, int area_px) {
    return {(frame.width - area_px) / 2, (frame.height - area_px) / 2, area_px, area_px};
}

// Measures a square area at the centre of a camera frame.
inline void MeasureCentre(const FrameView& frame, MetingRecord& Meting, int area_px) {
    MeasureAt(frame, Meting, CentreArea(frame, area_px));
}

} // namespace korvane
