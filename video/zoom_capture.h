#pragma once

#include "common/records.h"
#include "platform/frame.h"
#include "video/working_frame.h"

namespace korvane {

// The crop margins of a zoom step: 80 and 60 pixels a step from each side, or 400 wide
// (vertical-fit de-squeeze, see CutsCentralColumns) at every step. A step outside 1..6 counts
// as step 1.
struct CropMargins {
    int ZoomX;
    int ZoomY;
};
CropMargins CropMarginsOf(int Zoom, const Setup& SetupSettings);

// Cuts the centred crop of zoom step `Zoom` out of a 1600 x 1200 frame into ZoomFrame, byte
// for byte, and sets ScaleImageX and ScaleImageY. A frame smaller than 1600 x 1200 is left
// alone (false).
bool ZoomCapture(const FrameView& GrabedFrame, int Zoom, Setup& SetupSettings,
                 WorkingFrame& ZoomFrame);

} // namespace korvane
