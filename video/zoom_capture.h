#pragma once

#include "common/records.h"
#include "platform/frame.h"

namespace korvane {

// The crop margins of a zoom step: 80 and 60 pixels a step from each side, or 400 wide
// (vertical-fit de-squeeze, see CutsCentralColumns) at every step. A step outside 1..6 counts
// as step 1.
struct CropMargins {
    int ZoomX;
    int ZoomY;
};
CropMargins CropMarginsOf(int Zoom, const Setup& SetupSettings);

// Points ZoomFrame at the centred crop of zoom step `Zoom` in a 1600 x 1200 frame, and sets
// ScaleImageX and ScaleImageY. No byte is copied: the crop is as valid as the frame.
// A frame smaller than 1600 x 1200 is left alone (false).
bool ZoomCapture(const FrameView& GrabedFrame, int Zoom, Setup& SetupSettings,
                 FrameView& ZoomFrame);

} // namespace korvane
