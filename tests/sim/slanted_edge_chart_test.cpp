#include "sim/slanted_edge_chart.h"

#include "sim/simulated_camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace korvane {
namespace {

constexpr int Width = 1600;
constexpr int Height = 1200;

// The blue byte of pixel (x, y) of a blue-green-red picture.
int levelAt(const std::vector<std::uint8_t>& bgr, int x, int y) {
    return bgr[3 * (static_cast<std::size_t>(y) * Width + x)];
}

std::vector<std::uint8_t> rendered(double sigma_rows, double sigma_columns) {
    SlantedEdgeChart chart(Width, Height);
    std::vector<std::uint8_t> bgr(static_cast<std::size_t>(Width) * Height * 3);
    chart.render(sigma_rows, sigma_columns, bgr.data());
    return bgr;
}

// Where a row crosses half way between the dark and light levels, walking right from x_from.
double halfLevelCrossing(const std::vector<std::uint8_t>& bgr, int y, int x_from) {
    const double half = 0.5 * (SlantedEdgeChart::dark_level + SlantedEdgeChart::light_level);
    for (int x = x_from; x + 1 < Width; ++x) {
        const int a = levelAt(bgr, x, y);
        const int b = levelAt(bgr, x + 1, y);
        if ((a - half) * (b - half) <= 0 && a != b) {
            return x + 0.5 + (half - a) / (b - a);
        }
    }
    return -1.0;
}

TEST(SlantedEdgeChart, SquaresTurnedOnALightField) {
    const std::vector<std::uint8_t> sharp = rendered(0.0, 0.0);
    const int centre_x = static_cast<int>(SlantedEdgeChart::squareCentreX(1));
    const int centre_y = static_cast<int>(SlantedEdgeChart::squareCentreY(1));
    EXPECT_EQ(levelAt(sharp, centre_x, centre_y), SlantedEdgeChart::dark_level);
    EXPECT_EQ(levelAt(sharp, centre_x + SlantedEdgeChart::square_period_px / 2, centre_y),
              SlantedEdgeChart::light_level);
    // The right side of the square, turned 5 degrees: at a row d below the centre it lies
    // d tan(5 deg) further left (the square turns clockwise on the screen, y down) than at the
    // centre, where it is half a side out along the turned axis.
    const double turn = SlantedEdgeChart::turn_degrees * std::numbers::pi / 180.0;
    const double half_side = SlantedEdgeChart::square_side_px / 2.0;
    for (const int dy : {-80, 0, 80}) {
        const double expected = centre_x + half_side / std::cos(turn) - dy * std::tan(turn);
        EXPECT_NEAR(halfLevelCrossing(sharp, centre_y + dy, centre_x), expected, 0.15) << dy;
    }
}

TEST(SlantedEdgeChart, TheSpotKeepsTheMeanAndSpreadsOnlyAlongItsAxis) {
    const std::vector<std::uint8_t> sharp = rendered(0.0, 0.0);
    const std::vector<std::uint8_t> along_rows = rendered(4.0, 0.0);
    double sharp_sum = 0;
    double blurred_sum = 0;
    for (std::size_t i = 0; i < sharp.size(); i += 3) {
        sharp_sum += sharp[i];
        blurred_sum += along_rows[i];
    }
    EXPECT_NEAR(blurred_sum / sharp_sum, 1.0, 1e-3);
    // The near-vertical edge's 10-90 % rise along a row is about 2.56 sigma wide; the
    // near-horizontal edge down a column stays about a pixel wide.
    const int centre_x = static_cast<int>(SlantedEdgeChart::squareCentreX(1));
    const int centre_y = static_cast<int>(SlantedEdgeChart::squareCentreY(1));
    const auto rise_px = [&](auto level_at_step) {
        const double span = SlantedEdgeChart::light_level - SlantedEdgeChart::dark_level;
        double low = -1;
        double high = -1;
        for (int step = 0; step < 200; ++step) {
            const double share = (level_at_step(step) - SlantedEdgeChart::dark_level) / span;
            if (low < 0 && share >= 0.1) {
                low = step;
            }
            if (high < 0 && share >= 0.9) {
                high = step;
            }
        }
        return high - low;
    };
    EXPECT_NEAR(rise_px([&](int s) { return levelAt(along_rows, centre_x + 60 + s, centre_y); }),
                2.5631 * 4.0, 1.0);
    EXPECT_LE(rise_px([&](int s) { return levelAt(along_rows, centre_x, centre_y + 60 + s); }),
              2.0);
}

struct TruthCase {
    EdgeRun run;
    double sigma_rows;
    double sigma_columns;
};

class SlantedEdgeTruth : public ::testing::TestWithParam<TruthCase> {};

// A Gaussian of sigma s has MTF50 at sqrt(ln 2 / 2) / (pi s) = 0.18739 / s cycles per pixel.
// Across an edge turned t from a pixel axis the two spots add as s_across^2 cos^2 t +
// s_aside^2 sin^2 t. The pixel's area lowers the figure by about a per cent at these widths.
TEST_P(SlantedEdgeTruth, MatchesTheContinuousSpot) {
    const TruthCase c = GetParam();
    const double turn = SlantedEdgeChart::turn_degrees * std::numbers::pi / 180.0;
    const double across = c.run == EdgeRun::NearVertical ? c.sigma_rows : c.sigma_columns;
    const double aside = c.run == EdgeRun::NearVertical ? c.sigma_columns : c.sigma_rows;
    const double sigma = std::hypot(across * std::cos(turn), aside * std::sin(turn));
    EXPECT_NEAR(SlantedEdgeChart::TrueEdgeMtf(0.0, c.run, c.sigma_rows, c.sigma_columns), 1.0,
                1e-9);
    const double mtf50 = SlantedEdgeChart::TrueEdgeMtf50(c.run, c.sigma_rows, c.sigma_columns);
    EXPECT_LT(mtf50, 0.18739 / sigma);
    EXPECT_GT(mtf50, 0.985 * 0.18739 / sigma);
}

INSTANTIATE_TEST_SUITE_P(Spots, SlantedEdgeTruth,
                         ::testing::Values(TruthCase{EdgeRun::NearVertical, 3.0, 0.0},
                                           TruthCase{EdgeRun::NearHorizontal, 0.0, 3.0},
                                           TruthCase{EdgeRun::NearVertical, 2.0, 6.0},
                                           TruthCase{EdgeRun::NearHorizontal, 2.0, 6.0},
                                           TruthCase{EdgeRun::NearVertical, 8.0, 8.0}));

// Sharp, only the pixel's area is left, whose modulation stays above one half up to Nyquist.
TEST(SlantedEdgeTruthSharp, StaysAboveOneHalfToNyquist) {
    EXPECT_EQ(SlantedEdgeChart::TrueEdgeMtf50(EdgeRun::NearVertical, 0.0, 0.0), 0.5);
    EXPECT_NEAR(SlantedEdgeChart::TrueEdgeMtf(0.5, EdgeRun::NearVertical, 0.0, 0.0),
                2.0 / std::numbers::pi, 0.01);
}

TEST(SimulatedCameraChart, TheSlantedEdgeChartBlursWithTheCarriage) {
    int position = 0;
    SimulatedLens lens;
    lens.astigmatism_counts = 1200;
    SimulatedCamera camera([&position] { return position; }, lens, FramePacing::ByCaller);
    camera.setChart(SimulatedChart::SlantedEdges);
    ASSERT_EQ(camera.chart(), SimulatedChart::SlantedEdges);
    std::vector<std::uint8_t> last;
    camera.setFrameHandler([&last](const FrameView& frame) {
        last.assign(frame.bgr, frame.bgr + static_cast<std::size_t>(frame.height) *
                                               static_cast<std::size_t>(frame.stride_bytes));
    });
    // At the horizontal best focus the rows are sharp: the spot along them is the lens's
    // best-focus blur alone, the one down the columns that of 1200 counts away.
    position = lens.best_focus_position - 600;
    EXPECT_NEAR(camera.horizontalBlurSigmaAt(position), 0.0, 1e-9);
    const double radius = 1200 / lens.counts_per_blur_pixel;
    EXPECT_NEAR(camera.verticalBlurSigmaAt(position), std::sqrt(radius * (radius + 1) / 3), 1e-9);
    camera.deliverFrame();
    ASSERT_EQ(last.size(), static_cast<std::size_t>(Width) * Height * 3);
    EXPECT_EQ(last, rendered(0.0, camera.verticalBlurSigmaAt(position)));
}

} // namespace
} // namespace korvane
