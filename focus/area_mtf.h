#pragma once

#include "focus/best_focus_fit.h"
#include "focus/edge_regions.h"
#include "focus/slanted_edge_mtf.h"

#include <optional>

namespace korvane {

// The slanted-edge MTF of a measure area: its strongest near-vertical edge (which shows the
// horizontal resolution, as the H contrast does) and its strongest near-horizontal edge (the
// vertical resolution), each measured in the region placed around it. A region is none when no
// edge was found for it; its edge is then none as well.
struct AreaMtf {
    std::optional<PixelRect> vertical_region;
    std::optional<PixelRect> horizontal_region;
    std::optional<EdgeMtf> vertical_edge;
    std::optional<EdgeMtf> horizontal_edge;
};

AreaMtf MeasureAreaMtf(const EdgeRegion& area, const EdgeMtfSettings& settings = {});

// The figure a through-focus curve of MTF follows: the modulation at the settings' first probe
// frequency, in percent. MTF50 cannot serve: near focus it passes Nyquist and is not measured,
// and a peak is fitted on the points around it. None for an edge not measured.
inline constexpr int ThroughFocusMtfProbe = 0;
std::optional<double> ThroughFocusMtfPercent(const std::optional<EdgeMtf>& edge);

// The two edges' through-focus fits with what the slant adds to their uncertainty. An edge
// turned a few degrees from its axis is measured along its normal, which sees sin^2 of the turn
// of the other axis's spot. Where the two foci are d apart, its curve leans toward the other's
// peak by up to sin^2(turn) * d (the bound is that of a spot whose variance grows with the
// square of defocus; others lean less). The lean, as likely anywhere up to the bound, adds
// bound / sqrt(3) to each peak's standard deviation. `vertical` is the near-vertical edge's
// fit (H), `horizontal` the near-horizontal edge's (V); the angles are the edges' measured
// slants. Fits not found are given back as they are.
struct SlantedEdgeFits {
    FocusFit vertical;
    FocusFit horizontal;
};
SlantedEdgeFits WithSlantMixing(const FocusFit& vertical, const FocusFit& horizontal,
                                double vertical_edge_angle_degrees,
                                double horizontal_edge_angle_degrees);

} // namespace korvane
