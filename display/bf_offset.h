#pragma once

#include "common/korvane_state.h"

namespace korvane {

// The de-squeeze factor of a de-squeeze mode; 1 when it is off or unknown.
double SqueezeFactor(int Squeeze);

// The back-focus deviation in mm of a target offset in counts, at the current focal length
// divided by the de-squeeze factor: (f / 480)^2 x offset x SpindleRes.
double BFOffsetCalc(const KorvaneState& state, int Offset);

} // namespace korvane
