#include "focus/area_mtf.h"
#include "focus/edge_regions.h"
#include "focus/slanted_edge_mtf.h"
#include "sim/simulated_camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace korvane {
namespace {

// Regions of 100 x 200 pixels (200 x 100 across the rows) around the right and the bottom edge
// of the chart's square in the second column and row, clear of its corners by about 30 pixels.
struct RegionPlace {
    EdgeRun run;
    int left;
    int top;
    int width;
    int height;
};
constexpr RegionPlace RightEdge{EdgeRun::NearVertical, 680, 512, 100, 200};
constexpr RegionPlace BottomEdge{EdgeRun::NearHorizontal, 489, 680, 200, 100};

struct BenchMtfCase {
    int counts_from_h_focus; // the carriage away from where the rows are sharpest
    int astigmatism_counts;
    double noise_levels;
    double tolerance_share; // of the true MTF50
};

std::string caseName(const ::testing::TestParamInfo<BenchMtfCase>& info) {
    const BenchMtfCase& c = info.param;
    const int away = c.counts_from_h_focus;
    return (away < 0 ? "below" : "above") + std::to_string(std::abs(away)) + "_astigmatism" +
           std::to_string(c.astigmatism_counts) + (c.noise_levels > 0 ? "_noise" : "");
}

class SlantedEdgeOnTheBench : public ::testing::TestWithParam<BenchMtfCase> {};

// The camera's picture of the slanted-edge chart, measured where a technician would put the
// regions, against the MTF50 the simulator's spot has at that carriage position.
TEST_P(SlantedEdgeOnTheBench, MeasuredMtf50MatchesTheSimulatorsSpot) {
    const BenchMtfCase c = GetParam();
    SimulatedLens lens;
    lens.astigmatism_counts = c.astigmatism_counts;
    lens.noise_levels = c.noise_levels;
    int position = lens.best_focus_position - c.astigmatism_counts / 2 + c.counts_from_h_focus;
    SimulatedCamera camera([&position] { return position; }, lens, FramePacing::ByCaller);
    camera.setChart(SimulatedChart::SlantedEdges);
    const double sigma_rows = camera.horizontalBlurSigmaAt(position);
    const double sigma_columns = camera.verticalBlurSigmaAt(position);
    std::vector<EdgeMtf> measured;
    camera.setFrameHandler([&measured](const FrameView& frame) {
        for (const RegionPlace& place : {RightEdge, BottomEdge}) {
            const EdgeRegion region{frame.row(place.top) + 3 * place.left + 1, frame.stride_bytes,
                                    3, place.width, place.height};
            measured.push_back(MeasureSlantedEdgeMtf(region));
        }
    });
    camera.deliverFrame();
    ASSERT_EQ(measured.size(), 2u);
    for (std::size_t i = 0; i < measured.size(); ++i) {
        const RegionPlace place = i == 0 ? RightEdge : BottomEdge;
        const EdgeMtf& edge = measured[i];
        ASSERT_TRUE(edge.measured()) << EdgeMtfVerdictText(edge.verdict);
        EXPECT_EQ(edge.orientation, place.run == EdgeRun::NearVertical
                                        ? EdgeOrientation::NearVertical
                                        : EdgeOrientation::NearHorizontal);
        EXPECT_NEAR(std::abs(edge.angle_degrees), SlantedEdgeChart::turn_degrees, 0.1);
        const double truth = SlantedEdgeChart::TrueEdgeMtf50(place.run, sigma_rows, sigma_columns);
        const double found = edge.mtf50_cycles_per_pixel.value_or(0.5);
        RecordProperty(place.run == EdgeRun::NearVertical ? "vertical_edge" : "horizontal_edge",
                       "true " + std::to_string(truth) + " measured " + std::to_string(found));
        EXPECT_NEAR(found, truth, c.tolerance_share * truth)
            << (place.run == EdgeRun::NearVertical ? "near-vertical" : "near-horizontal")
            << " edge, spots " << sigma_rows << " / " << sigma_columns << " px";
    }
}

// From sharp (the pixel's area alone) to a spot of sigma 3.75 pixels (MTF50 near 0.05 cycles
// per pixel), with the two axes apart, and with the simulator's noise.
INSTANTIATE_TEST_SUITE_P(
    Positions, SlantedEdgeOnTheBench,
    ::testing::Values(BenchMtfCase{0, 0, 0.0, 0.02}, BenchMtfCase{100, 0, 0.0, 0.02},
                      BenchMtfCase{200, 0, 0.0, 0.02}, BenchMtfCase{450, 0, 0.0, 0.02},
                      BenchMtfCase{-900, 0, 0.0, 0.02}, BenchMtfCase{0, 600, 0.0, 0.02},
                      BenchMtfCase{300, 1200, 0.0, 0.02}, BenchMtfCase{200, 0, 2.0, 0.05},
                      BenchMtfCase{-900, 600, 2.0, 0.05}),
    caseName);

struct AreaCase {
    const char* name;
    PixelRect area;
    bool finds_edges;
    double noise_levels = 0.0;
};

class EdgeRegionsOnTheBench : public ::testing::TestWithParam<AreaCase> {};

// The measure area where a technician puts it: over a corner of a square the regions are found
// on its two sides, clear of the corner and of the next square's edge, and measure the spot's
// MTF50; inside a square or on the light field between them there is nothing to find.
TEST_P(EdgeRegionsOnTheBench, FindsRegionsThatMeasureTheSpot) {
    const AreaCase c = GetParam();
    SimulatedLens lens;
    lens.astigmatism_counts = 600;
    lens.noise_levels = c.noise_levels;
    int position = lens.best_focus_position + 200;
    SimulatedCamera camera([&position] { return position; }, lens, FramePacing::ByCaller);
    camera.setChart(SimulatedChart::SlantedEdges);
    AreaMtf found;
    camera.setFrameHandler([&](const FrameView& frame) {
        found = MeasureAreaMtf(EdgeRegion{frame.row(c.area.top) + 3 * c.area.left + 1,
                                          frame.stride_bytes, 3, c.area.width, c.area.height});
    });
    camera.deliverFrame();
    if (!c.finds_edges) {
        EXPECT_FALSE(found.vertical_region.has_value());
        EXPECT_FALSE(found.horizontal_region.has_value());
        EXPECT_FALSE(found.vertical_edge.has_value());
        EXPECT_FALSE(found.horizontal_edge.has_value());
        return;
    }
    ASSERT_TRUE(found.vertical_region && found.horizontal_region);
    ASSERT_TRUE(found.vertical_edge && found.horizontal_edge);
    const double sigma_rows = camera.horizontalBlurSigmaAt(position);
    const double sigma_columns = camera.verticalBlurSigmaAt(position);
    for (const EdgeRun run : {EdgeRun::NearVertical, EdgeRun::NearHorizontal}) {
        const EdgeMtf& edge =
            run == EdgeRun::NearVertical ? *found.vertical_edge : *found.horizontal_edge;
        const char* name = run == EdgeRun::NearVertical ? "near-vertical" : "near-horizontal";
        ASSERT_TRUE(edge.measured()) << name << ": " << EdgeMtfVerdictText(edge.verdict);
        EXPECT_EQ(edge.orientation, run == EdgeRun::NearVertical ? EdgeOrientation::NearVertical
                                                                 : EdgeOrientation::NearHorizontal)
            << name;
        const double truth = SlantedEdgeChart::TrueEdgeMtf50(run, sigma_rows, sigma_columns);
        const double tolerance = c.noise_levels > 0 ? 0.05 : 0.02;
        EXPECT_NEAR(edge.mtf50_cycles_per_pixel.value_or(0.5), truth, tolerance * truth) << name;
    }
    EXPECT_GE(found.vertical_region->height, 100);
    EXPECT_GE(found.horizontal_region->width, 60);
}

INSTANTIATE_TEST_SUITE_P(
    Areas, EdgeRegionsOnTheBench,
    ::testing::Values(AreaCase{"OverTheBottomRightCorner", {580, 580, 300, 300}, true},
                      AreaCase{"OverTheTopLeftCorner", {330, 330, 300, 300}, true},
                      AreaCase{"WideOverTwoSquares", {300, 300, 1000, 600}, true},
                      AreaCase{"InsideASquare", {540, 540, 120, 120}, false},
                      AreaCase{"OnTheLightField", {760, 760, 90, 90}, false},
                      AreaCase{"OverACornerInNoise", {580, 580, 300, 300}, true, 3.0},
                      AreaCase{"InsideASquareInNoise", {540, 540, 120, 120}, false, 3.0},
                      AreaCase{"OnTheLightFieldInNoise", {760, 760, 90, 90}, false, 3.0}),
    [](const ::testing::TestParamInfo<AreaCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace korvane
