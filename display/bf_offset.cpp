/*
 * Converts a target offset in counts into a back-focus deviation in mm, scaled by the squared
 * de-squeezed focal length over 480, and signs it for the focus scale.
 */
#include "display/bf_offset.h"

namespace korvane {

double SqueezeFactor(int Squeeze) {
    switch (Squeeze) {
    case 1:
        return 1.3;
    case 2:
        return 2.0;
    case 3:
        return 1.5;
    case 4:
        return 1.85;
    case 5:
        return 1.65;
    // Mode 0 and any value outside 1..5 leave the focal length undivided.
    default:
        return 1.0;
    }
}

double BFOffsetCalc(const KorvaneState& state, int Offset) {
    const long double f = state.Meting.FocalLenght /
                          static_cast<long double>(SqueezeFactor(state.SetupSettings.Squeeze));
    const long double delta = Offset * SpindleRes;
    // Example: f 96 mm, no squeeze, offset 1000 counts gives ratio 0.2, delta 1.48779 mm and 0.04
    // x 1.48779 ≈ 0.0595 mm.
    const long double ratio = f / 480;
    return static_cast<double>(ratio * ratio * delta);
}

double ShownBackFocusOffset_mm(const KorvaneState& state) {
    if (!state.SetupSettings.BFOEnabled) {
        return 0.0;
    }
    const double offset_mm = BFOffsetCalc(state, state.Meting.BFOffset);
    // Any nonzero ShimSignage flips the sign.
    return state.SetupSettings.ShimSignage != 0 ? -offset_mm : offset_mm;
}

} // namespace korvane
