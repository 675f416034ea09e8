#pragma once

#include "platform/frame.h"
#include "video/measurement.h"

namespace korvane {

// The contrast of each axis alone, for finding where each axis is sharpest. The area's pixels
// are summed along each axis first, in strips of at most `axis_strip_px`: blue down the columns
// of each strip of rows, and the steps between neighbouring column sums make the horizontal
// figure; green along the rows of each strip of columns, and the steps between neighbouring row
// sums make the vertical one. A sum along an edge keeps the edge whatever the blur along it, so
// each figure follows only its own axis's blur. The plain contrast does not: a checkerboard's
// corners and a pattern's small squares lose row-to-row contrast as the columns blur, and where
// a chart has more of them in one direction, an astigmatic lens's H and V peaks read closer
// together than they are. Each pixel's weight falls smoothly toward a strip's ends, so the
// little that blur carries over an end counts for little. Both figures are per pixel of the
// area, on about the plain contrast's scale.
struct AxisContrasts {
    double horizontal = 0.0;
    double vertical = 0.0;
};

// Wide enough that a strip's ends (where blur carries pixels in or out of the sums) are a small
// share of it, narrow enough that a checkerboard's alternate cells do not cancel in the sums.
inline constexpr int axis_strip_px = 100;

// Reads the area, its right-hand neighbour column and the row above it where the frame has
// them. Allocates a row of sums.
AxisContrasts MeasureAxisContrasts(const FrameView& frame, const MeasureArea& area);

} // namespace korvane
