/*
 * Checks the one-line MTF50 summary and the drawn MTF plot. MtfFigureLine is run over a table of
 * edges (measured, refused, absent, or with no MTF50) and optics, and its whole string is
 * compared. DrawMtfPlot is checked by probing pixels of the image at places computed from the
 * plot's layout constants.
 */
#include "display/mtf_plot.h"

#include <gtest/gtest.h>

#include <QColor>

#include <cmath>
#include <numbers>
#include <optional>

namespace korvane {
namespace {

// The labels passed to every call; the last one is what a missing edge reads, as the NoRegion case
// shows.
const MtfWords Words{QStringLiteral("MTF"), QStringLiteral("Vertical edge"),
                     QStringLiteral("Horizontal edge"), QStringLiteral("not measured")};

// A measured edge whose curve is a Gaussian spot's of `sigma_px`, sampled every 0.01 cy/px.
EdgeMtf gaussianEdge(double sigma_px) {
    // Fifty-one samples from 0 to 0.5 cy/px, each the Gaussian transfer exp(-2 pi^2 sigma^2 f^2),
    // so the curve starts at exactly 1.
    EdgeMtf edge;
    edge.verdict = EdgeMtfVerdict::Measured;
    for (int i = 0; i <= 50; ++i) {
        const double f = 0.01 * i;
        edge.curve.push_back({f, std::exp(-2.0 * std::numbers::pi * std::numbers::pi * sigma_px *
                                          sigma_px * f * f)});
    }
    // exp(-2 pi^2 sigma^2 f^2) = 0.5 at f = sqrt(ln 2 / 2) / pi / sigma = 0.18739 / sigma, so the
    // stored MTF50 agrees with the samples; sigma 2 gives 0.0937 cy/px.
    edge.mtf50_cycles_per_pixel = 0.18739 / sigma_px;
    return edge;
}

EdgeMtf refused(EdgeMtfVerdict verdict) {
    // Only the verdict is set and the curve stays empty, as for an edge the measurement turned
    // down.
    EdgeMtf edge;
    edge.verdict = verdict;
    return edge;
}

// One row of the summary table: the name becomes the test's suffix, a nullopt edge means no region
// was measured, and default optics give cycles per pixel alone.
struct LineCase {
    const char* name;
    std::optional<EdgeMtf> edge;
    MtfOptics optics;
    const char* expected;
};

class MtfFigure : public ::testing::TestWithParam<LineCase> {};

TEST_P(MtfFigure, SaysWhatWasMeasuredInItsUnits) {
    // The edge name is fixed, so each expected string differs only after the colon.
    const LineCase& c = GetParam();
    EXPECT_EQ(MtfFigureLine(QStringLiteral("Vertical edge"), c.edge, c.optics, Words).toStdString(),
              c.expected);
}

// 0.18739 / 2 = 0.0937 cy/px; with 5 um pixels seen at half size, 0.0937 / 0.005 * 0.5 lp/mm.
INSTANTIATE_TEST_SUITE_P(
    Lines, MtfFigure,
    ::testing::Values(
        LineCase{"CyclesPerPixelOnly", gaussianEdge(2.0), {}, "Vertical edge: MTF50 0.094 cy/px"},
        LineCase{"WithTheOptics",
                 gaussianEdge(2.0),
                 {5.0, 0.5},
                 "Vertical edge: MTF50 0.094 cy/px, 9.4 lp/mm"},
        LineCase{"PitchWithoutMagnification",
                 gaussianEdge(2.0),
                 {5.0, 0.0},
                 "Vertical edge: MTF50 0.094 cy/px"},
        LineCase{"Refused",
                 refused(EdgeMtfVerdict::TwoEdges),
                 {},
                 "Vertical edge: more than one edge in the region"},
        LineCase{"NoRegion", std::nullopt, {}, "Vertical edge: not measured"},
        LineCase{"SharperThanThePixels",
                 [] {
                     EdgeMtf edge = gaussianEdge(0.3);
                     // With sigma 0.3 the half point would be 0.18739 / 0.3 = 0.62 cy/px, past the
                     // sampled 0.5, so the edge carries no MTF50 and the line must say it lies
                     // above.
                     edge.mtf50_cycles_per_pixel.reset();
                     return edge;
                 }(),
                 {},
                 "Vertical edge: MTF50 above 0.5 cy/px"}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

// The curve is drawn where its values put it: at 0 cy/px on the top line, and crossing the dashed
// half line at MTF50; a missing edge draws nothing of its colour.
TEST(MtfPlot, DrawsEachCurveWhereItsValuesAre) {
    const QSize size(368, 536);
    const QImage image = DrawMtfPlot(gaussianEdge(2.0), std::nullopt, {}, Words, size);
    // The plotted band excludes both margins, and 0.5 cy/px maps to its right end.
    const double width = size.width() - MtfPlotLeftPx - MtfPlotRightMarginPx;
    const auto xOf = [&](double f) { return static_cast<int>(MtfPlotLeftPx + width * f / 0.5); };
    // One is at the top line and zero at the bottom, so MTF 0.5 falls half the plot height down.
    const int half_y = MtfPlotTopPx + MtfPlotHeightPx / 2;
    // A 5 by 5 search around the point absorbs line width and rounding; red means red above 200
    // and green below 80.
    const auto redNear = [&](int x, int y) {
        for (int dy = -2; dy <= 2; ++dy) {
            for (int dx = -2; dx <= 2; ++dx) {
                const QColor c = image.pixelColor(x + dx, y + dy);
                if (c.red() > 200 && c.green() < 80) {
                    return true;
                }
            }
        }
        return false;
    };
    EXPECT_TRUE(redNear(xOf(0.01), MtfPlotTopPx));
    EXPECT_TRUE(redNear(xOf(0.18739 / 2.0), half_y));
    // At 0.3 cy/px the curve is exp(-2 pi^2 * 4 * 0.09), about 0.0008, so it lies near the bottom,
    // not at the half line.
    EXPECT_FALSE(redNear(xOf(0.3), half_y)) << "the curve is far below one half there";
    // Only the vertical edge is given, so no pixel of the other edge's yellow may appear anywhere
    // inside the plot area.
    int yellow = 0;
    for (int y = MtfPlotTopPx; y < MtfPlotTopPx + MtfPlotHeightPx; ++y) {
        for (int x = MtfPlotLeftPx; x < size.width() - MtfPlotRightMarginPx; ++x) {
            const QColor c = image.pixelColor(x, y);
            yellow += c.red() > 200 && c.green() > 200 && c.blue() < 80;
        }
    }
    EXPECT_EQ(yellow, 0);
}

} // namespace
} // namespace korvane
