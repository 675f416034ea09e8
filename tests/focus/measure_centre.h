#pragma once

#include "common/records.h"
#include "platform/frame.h"
#include "video/measurement.h"
#include "video/working_frame.h"

#include <cstring>

namespace korvane {

// Copies a camera frame into `working` and measures a square area at its centre into `Meting`,
// as the window's frame event does.
inline void MeasureCentre(const FrameView& frame, WorkingFrame& working, MetingRecord& Meting,
                          int area_px) {
    for (int y = 0; y < working.height(); ++y) {
        std::memcpy(working.row(y), frame.row(y), static_cast<std::size_t>(working.strideBytes()));
    }
    const MeasureArea area{(working.width() - area_px) / 2, (working.height() - area_px) / 2,
                           area_px, area_px};
    const AreaSums sums = MeasureAreaSums(working, area);
    ContrastHorizontalPixel(Meting, sums);
    ContrastVerticalPixel(Meting, sums);
}

} // namespace korvane
