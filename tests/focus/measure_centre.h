#pragma once

#include "common/records.h"
#include "platform/frame.h"
#include "video/measurement.h"

namespace korvane {

// Measures a square area at the centre of a camera frame into `Meting`, as the window's frame
// event does.
inline void MeasureCentre(const FrameView& frame, MetingRecord& Meting, int area_px) {
    const MeasureArea area{(frame.width - area_px) / 2, (frame.height - area_px) / 2, area_px,
                           area_px};
    const AreaSums sums = MeasureAreaSums(frame, area);
    ContrastHorizontalPixel(Meting, sums);
    ContrastVerticalPixel(Meting, sums);
}

} // namespace korvane
