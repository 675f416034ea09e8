#pragma once

#include "focus/slanted_edge_mtf.h"

#include <optional>

namespace korvane {

// A rectangle of pixels, relative to the picture the search looked at.
struct PixelRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    bool operator==(const PixelRect&) const = default;
};

// Where in an area the slanted-edge measurement should look: around its strongest near-vertical
// edge and its strongest near-horizontal one, each region `across_px` across the edge and up to
// `along_px` along it, kept clear of where the edge ends (a corner of the chart's square) so that
// one straight edge crosses it. Nothing for a run with no edge of `min_step_levels` or more, or
// with too short a straight stretch.
struct EdgeRegionsFound {
    std::optional<PixelRect> near_vertical;
    std::optional<PixelRect> near_horizontal;
};

struct EdgeSearchLimits {
    int across_px = 100;
    int along_px = 200;
    int min_along_px = 40;
    // The edge's step over a pixel, at least this many levels along most of its run.
    int min_step_levels = 6;
    // Kept off each end of the edge's straight stretch.
    int end_margin_px = 20;
};

EdgeRegionsFound FindEdgeRegions(const EdgeRegion& area, const EdgeSearchLimits& limits = {});

} // namespace korvane
