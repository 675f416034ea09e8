#include "focus/edge_regions.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace korvane {

namespace {

// An edge turned a few degrees drifts over some columns along its run: the profile across the
// lines is summed over this many pixels either side before its peak is taken.
constexpr int ProfileSmoothingPx = 10;
// From one line to the next a straight edge moves by well under this.
constexpr int MaxDriftPerLinePx = 3;
// The lines' strongest steps: the edge's strength is taken as this share's level from the top.
constexpr double StrengthPercentile = 0.9;
constexpr double StrengthShare = 0.5;

// The area seen as lines crossing one way of edge: for a near-vertical edge the lines are the
// rows and u runs along them; for a near-horizontal one the lines are the columns.
struct LineView {
    const EdgeRegion& area;
    bool rows;

    int lines() const { return rows ? area.height : area.width; }
    int length() const { return rows ? area.width : area.height; }
    int at(int u, int line) const {
        const int x = rows ? u : line;
        const int y = rows ? line : u;
        return area.first[y * area.row_stride_bytes + x * area.pixel_step_bytes];
    }
    int step(int u, int line) const { return std::abs(at(u + 1, line) - at(u, line)); }
};

// The place along the lines where the steps are strongest, summed over all lines.
int strongestPlace(const LineView& view) {
    const int steps = view.length() - 1;
    std::vector<long> profile(static_cast<std::size_t>(steps), 0);
    for (int line = 0; line < view.lines(); ++line) {
        for (int u = 0; u < steps; ++u) {
            profile[static_cast<std::size_t>(u)] += view.step(u, line);
        }
    }
    long best = -1;
    int best_u = 0;
    long window = 0;
    // A running sum over u - smoothing .. u + smoothing.
    for (int u = -ProfileSmoothingPx; u < steps; ++u) {
        const int entering = u + ProfileSmoothingPx;
        const int leaving = u - ProfileSmoothingPx - 1;
        if (entering < steps) {
            window += profile[static_cast<std::size_t>(entering)];
        }
        if (leaving >= 0) {
            window -= profile[static_cast<std::size_t>(leaving)];
        }
        if (u >= 0 && window > best) {
            best = window;
            best_u = u;
        }
    }
    return best_u;
}

std::optional<PixelRect> findAlong(const LineView& view, const EdgeSearchLimits& limits) {
    if (view.length() < 4 || view.lines() < limits.min_along_px) {
        return std::nullopt;
    }
    const int centre = strongestPlace(view);
    const int reach = std::max(limits.across_px / 2 - ProfileSmoothingPx, 1);
    const int from = std::max(centre - reach, 0);
    const int to = std::min(centre + reach, view.length() - 2);
    std::vector<int> strength(static_cast<std::size_t>(view.lines()));
    std::vector<int> place(static_cast<std::size_t>(view.lines()));
    for (int line = 0; line < view.lines(); ++line) {
        int best = -1;
        for (int u = from; u <= to; ++u) {
            const int s = view.step(u, line);
            if (s > best) {
                best = s;
                place[static_cast<std::size_t>(line)] = u;
            }
        }
        strength[static_cast<std::size_t>(line)] = best;
    }
    std::vector<int> sorted = strength;
    const auto top =
        sorted.begin() + static_cast<std::ptrdiff_t>(StrengthPercentile * (sorted.size() - 1));
    std::nth_element(sorted.begin(), top, sorted.end());
    const int threshold = std::max(limits.min_step_levels, static_cast<int>(StrengthShare * *top));

    // The longest run of lines that each cross the edge, the edge moving little between them.
    int run_start = 0;
    int best_start = 0;
    int best_length = 0;
    for (int line = 0; line < view.lines(); ++line) {
        const auto l = static_cast<std::size_t>(line);
        const bool strong = strength[l] >= threshold;
        const bool continues =
            line > run_start && strong && std::abs(place[l] - place[l - 1]) <= MaxDriftPerLinePx;
        if (!continues) {
            run_start = strong ? line : line + 1;
        }
        if (strong && line + 1 - run_start > best_length) {
            best_length = line + 1 - run_start;
            best_start = run_start;
        }
    }
    const int usable = best_length - 2 * limits.end_margin_px;
    if (usable < limits.min_along_px) {
        return std::nullopt;
    }
    const int along = std::min(usable, limits.along_px);
    const int first_line = best_start + limits.end_margin_px + (usable - along) / 2;
    long place_sum = 0;
    for (int line = first_line; line < first_line + along; ++line) {
        place_sum += place[static_cast<std::size_t>(line)];
    }
    const int middle = static_cast<int>(place_sum / along);
    const int across = std::min(limits.across_px, view.length());
    const int start = std::clamp(middle - across / 2, 0, view.length() - across);
    if (view.rows) {
        return PixelRect{start, first_line, across, along};
    }
    return PixelRect{first_line, start, along, across};
}

} // namespace

EdgeRegionsFound FindEdgeRegions(const EdgeRegion& area, const EdgeSearchLimits& limits) {
    if (area.first == nullptr || area.width <= 0 || area.height <= 0) {
        return {};
    }
    return {findAlong(LineView{area, true}, limits), findAlong(LineView{area, false}, limits)};
}

} // namespace korvane
