/*
 * Measures slanted-edge MTF in a measure area. It finds the strongest near-vertical and
 * near-horizontal edges and measures each within the region placed around it. An edge's
 * measurement is reduced to one through-focus percentage. The uncertainties of two through-focus
 * fits are widened by the lean that each edge's slant can add.
 */
#include "focus/area_mtf.h"

#include <cmath>
#include <numbers>

namespace korvane {

namespace {

std::optional<EdgeMtf> measureIn(const EdgeRegion& area, const std::optional<PixelRect>& rect,
                                 const EdgeMtfSettings& settings) {
    if (!rect) {
        return std::nullopt;
    }
    // The region shares the area's pixels and strides, and its first pixel is offset by the
    // rectangle's top rows and left steps. For example, top 10, left 4, stride 2048 and step 3
    // give first + 20492.
    const EdgeRegion region{
        .first =
            area.first + rect->top * area.row_stride_bytes + rect->left * area.pixel_step_bytes,
        .row_stride_bytes = area.row_stride_bytes,
        .pixel_step_bytes = area.pixel_step_bytes,
        .width = rect->width,
        .height = rect->height,
    };
    return MeasureSlantedEdgeMtf(region, settings);
}

} // namespace

AreaMtf MeasureAreaMtf(const EdgeRegion& area, const EdgeMtfSettings& settings) {
    const EdgeRegionsFound found = FindEdgeRegions(area);
    return {
        .vertical_region = found.near_vertical,
        .horizontal_region = found.near_horizontal,
        .vertical_edge = measureIn(area, found.near_vertical, settings),
        .horizontal_edge = measureIn(area, found.near_horizontal, settings),
    };
}

std::optional<double> ThroughFocusMtfPercent(const std::optional<EdgeMtf>& edge) {
    if (!edge || !edge->measured()) {
        return std::nullopt;
    }
    // The modulation is a fraction, so 0.42 becomes 42.
    return 100.0 * edge->probes[ThroughFocusMtfProbe].modulation;
}

SlantedEdgeFits WithSlantMixing(const FocusFit& vertical, const FocusFit& horizontal,
                                double vertical_edge_angle_degrees,
                                double horizontal_edge_angle_degrees) {
    SlantedEdgeFits fits{vertical, horizontal};
    // The distance between the peaks needs both fits, so otherwise both come back unchanged.
    if (!vertical.found() || !horizontal.found()) {
        return fits;
    }
    // For example, peaks 30 counts apart with a 5° slant give sin² ≈ 0.0076 and a bound ≈ 0.228.
    // That adds about 0.132 in quadrature, so an uncertainty of 2 becomes ≈ 2.004.
    const double apart_counts =
        std::abs(vertical.peak_position_counts - horizontal.peak_position_counts);
    const auto widen = [apart_counts](FocusFit& fit, double angle_degrees) {
        const double turn = std::sin(angle_degrees * std::numbers::pi / 180.0);
        const double lean_bound_counts = turn * turn * apart_counts;
        fit.uncertainty_counts =
            std::hypot(fit.uncertainty_counts, lean_bound_counts / std::sqrt(3.0));
    };
    widen(fits.vertical, vertical_edge_angle_degrees);
    widen(fits.horizontal, horizontal_edge_angle_degrees);
    return fits;
}

} // namespace korvane
