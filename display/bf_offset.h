#pragma once

#include "common/korvane_state.h"

namespace korvane {

// The de-squeeze factor of a de-squeeze mode; 1 when it is off or unknown.
double SqueezeFactor(int Squeeze);

// The back-focus deviation in mm of a target offset in counts, at the current focal length
// divided by the de-squeeze factor: (f / 480)^2 x offset x SpindleRes.
double BFOffsetCalc(const KorvaneState& state, int Offset);

// The back-focus offset the focus scale shows, in mm: the target's offset from its reference
// with the shim sign the settings ask for; zero while no offset is shown.
double ShownBackFocusOffset_mm(const KorvaneState& state);

} // namespace korvane
