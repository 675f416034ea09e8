/*
 * Cuts the zoom step's centred crop out of the camera frame as a view sharing its bytes, then
 * records how many working-frame pixels one display pixel spans. CropMarginsOf fixes the margins,
 * and ZoomCapture applies them and writes the Setup's scales, which the conversions between
 * display and frame coordinates read.
 */
#include "video/zoom_capture.h"

#include "common/constants.h"
#include "common/numeric.h"
#include "video/desqueeze.h"

namespace korvane {

namespace {
constexpr int LowestZoom = 1;
constexpr int HighestZoom = 6;
constexpr int VerticalFitMargin = 400;
} // namespace

CropMargins CropMarginsOf(int Zoom, const Setup& SetupSettings) {
    const int step = Zoom >= LowestZoom && Zoom <= HighestZoom ? Zoom : LowestZoom;
    // Step 3 gives margins of 160 and 120, a 1280 x 960 crop; step 6 gives 400 and 300, an 800 x
    // 600 crop.
    CropMargins margins{static_cast<int>(Round((step - 1) * 80.0L)),
                        static_cast<int>(Round((step - 1) * 60.0L))};
    if (CutsCentralColumns(SetupSettings.Squeeze, SetupSettings.SqueezeFit)) {
        // Only the width margin is replaced: 1600 - 800 leaves the central 800 columns at every
        // step, while the height margin still follows the step.
        margins.ZoomX = VerticalFitMargin;
    }
    return margins;
}

bool ZoomCapture(const FrameView& GrabedFrame, int Zoom, Setup& SetupSettings,
                 FrameView& ZoomFrame) {
    if (GrabedFrame.bgr == nullptr || GrabedFrame.width < CapWidth ||
        GrabedFrame.height < CapHeight) {
        // A refused frame leaves ZoomFrame and both scales with their previous values.
        return false;
    }
    const CropMargins m = CropMarginsOf(Zoom, SetupSettings);
    ZoomFrame.bgr = GrabedFrame.row(m.ZoomY) + 3 * m.ZoomX;
    ZoomFrame.width = CapWidth - 2 * m.ZoomX;
    ZoomFrame.height = CapHeight - 2 * m.ZoomY;
    ZoomFrame.stride_bytes = GrabedFrame.stride_bytes;
    // The crop is the same picture: it was received when the camera frame was.
    ZoomFrame.received = GrabedFrame.received;
    // A 1280 x 960 crop gives scales of 2.0 on both axes.
    SetupSettings.ScaleImageX = ZoomFrame.width / static_cast<double>(DisplayWidth);
    SetupSettings.ScaleImageY = ZoomFrame.height / static_cast<double>(DisplayHeight);
    return true;
}

} // namespace korvane
