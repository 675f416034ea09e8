#pragma once

#include "common/constants.h"
#include "common/numeric.h"

#include <algorithm>

namespace korvane {

// The focus scale's geometry in one place, for the drawings, the mouse handlers and the
// position arithmetic alike: a change here moves clicks and pictures together.
//
// Two coordinates describe the target. The target location (`TargetLocation`) counts from the
// infinity end; the actuator counts from its end stop at the other end, so the controller is
// sent StrokeCounts - target. The focus scale splits the target location into ten blocks
// (`FocusPosRuw`, 1..10, each BlockSize counts) and a fine position within the block
// (`FocusPosFine`, 0..FineFocusScale, a little more at the pixel ends).

// The stroke the step commands, the scale and the keypads keep the target within.
inline constexpr int LowestStepTarget = 1000;
inline constexpr int HighestStepTarget = 537500;

constexpr int ClampToStroke(int target) {
    return std::clamp(target, LowestStepTarget, HighestStepTarget);
}

// The actuator position the controller is sent for a target location, and back.
constexpr int ActuatorCountsOfTarget(int target) {
    return StrokeCounts - target;
}

inline constexpr int FocusBlocks = 10;

// The first count of block `block` as CalcEncoderToFocusDraw assigns them.
constexpr int FirstCountOfBlock(int block) {
    return (block - 1) * BlockSize;
}

// Main focus axis: bands of BlockBandPx pixels, block 1 from X 0; the last band reaches to
// LastBlockEndPx. Band limits and anything outside select no block (0).
inline constexpr int BlockBandPx = 90;
inline constexpr int LastBlockEndPx = 927;

constexpr int BlockAtPixel(int x) {
    if (x <= 0 || x >= LastBlockEndPx ||
        (x <= (FocusBlocks - 1) * BlockBandPx && x % BlockBandPx == 0)) {
        return 0;
    }
    return std::min(x / BlockBandPx + 1, FocusBlocks);
}

// The yellow frame around block `block` on the main axis, and where its two figures stand.
constexpr int BlockFrameLeftPx(int block) {
    return BlockBandPx * block - 80;
}
constexpr int BlockFrameRightPx(int block) {
    return BlockBandPx * block + 11;
}
constexpr int BlockFromFigurePx(int block) {
    return BlockBandPx * block - 1;
}
constexpr int BlockWarningPx(int block) {
    return BlockBandPx * block - 50;
}

// Fine scale: FineFocusScale units over the scale's width less FineScaleMarginPx pixels.
inline constexpr int FineScaleMarginPx = 27;

inline int FinePositionAtPixel(int x, int scale_width_px) {
    const long double px_per_unit =
        (scale_width_px - FineScaleMarginPx) / static_cast<long double>(FineFocusScale);
    return static_cast<int>(Round(x / px_per_unit));
}

constexpr int PixelOfFinePosition(int fine, int scale_width_px) {
    return (scale_width_px - FineScaleMarginPx) * fine / FineFocusScale;
}

} // namespace korvane
