#pragma once

#include "common/korvane_state.h"

#include <QImage>
#include <QSize>

namespace korvane {

// The zoom-track paint box.
inline constexpr QSize ZoomTrackGraphSize{1009, 122};

// The zoom-track graph of the first ZTNummer points: back-focus deviation against point number,
// the largest deviation 50 pixels from the axis, its value at both ends of the vertical axis
// and dotted lines at both extremes. Without points only the axes, labels and lines are drawn.
QImage ZoomTrackDraw(const KorvaneState& state);

} // namespace korvane
