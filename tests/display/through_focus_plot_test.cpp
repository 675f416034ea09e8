/*
 * Checks through-focus peak text, fitting and plot drawing. A synthetic astigmatic record is
 * fitted by FitThroughFocus, and those fits feed AstigmatismMm and DrawThroughFocusPlot. pixelsOf
 * counts exact colours down one column of the plot band, which separates a peak line crossing the
 * whole height from a curve crossed in a pixel or two.
 */
#include "display/through_focus_plot.h"

#include "common/constants.h"

#include <gtest/gtest.h>

#include <cmath>

namespace korvane {
namespace {

// The same size is used for every drawing, so the column arithmetic below stays the same in each
// test.
constexpr QSize plot_size{368, 536};
// Pixels are compared with ==, so only pixels of exactly these colours count and blended ones do
// not.
const QRgb red = qRgb(0xFF, 0x00, 0x00);
const QRgb yellow = qRgb(0xFF, 0xFF, 0x00);

ThroughFocusWords words() {
    // "no peak" replaces the line of a fit that was not found, and "fit" precedes the quality
    // figure.
    return {"Through focus", "H peak", "V peak", "no peak", "fit", "H-V", "Move the target"};
}

// H peaks at 300000, V at 300600, both Lorentzian, sampled every 50 counts.
ThroughFocusRecord astigmaticRecord() {
    ThroughFocusRecord record;
    // 141 samples over 7000 counts; each curve has a half width of 400 counts over a baseline of
    // 2, and the H peak reaches 12 while the V peak reaches 10.
    for (int position = 297000; position <= 304000; position += 50) {
        const double dh = (position - 300000) / 400.0;
        const double dv = (position - 300600) / 400.0;
        record.add(position, 2 + 10 / (1 + dh * dh), 2 + 8 / (1 + dv * dv));
    }
    return record;
}

int pixelsOf(const QImage& image, QRgb colour, int x) {
    int count = 0;
    // The scan covers only the plot band's rows, so axes and text above or below it are not
    // counted.
    for (int y = ThroughFocusPlotTopPx; y < ThroughFocusPlotTopPx + ThroughFocusPlotHeightPx; ++y) {
        count += image.pixel(x, y) == colour ? 1 : 0;
    }
    return count;
}

// The uncertainty shown is the expanded one, twice the fit's standard deviation.
TEST(ThroughFocusPlot, APeakLineShowsThePlaceAndItsExpandedUncertainty) {
    FocusFit fit;
    fit.verdict = FitVerdict::Found;
    fit.peak_position_counts = 300000;
    // The line must show 30 counts, twice the fit's 15, converted to mm with three decimals.
    fit.uncertainty_counts = 15;
    fit.quality = 0.97;
    const QString place = QString::number(300000 * static_cast<double>(SpindleRes), 'f', 3);
    const QString spread = QString::number(30 * static_cast<double>(SpindleRes), 'f', 3);
    EXPECT_EQ(ThroughFocusPeakLine("H peak", fit, words()),
              "H peak: " + place + " mm \u00b1" + spread + " (95%)  fit 0.97");
    // With the same position and quality, a PoorFit verdict drops everything but the no-peak text.
    fit.verdict = FitVerdict::PoorFit;
    EXPECT_EQ(ThroughFocusPeakLine("V peak", fit, words()), QString("V peak: no peak"));
}

TEST(ThroughFocusPlot, DrawsBothCurvesWithALineAtEachFittedPeak) {
    const ThroughFocusRecord record = astigmaticRecord();
    const ThroughFocusFits fits = FitThroughFocus(record);
    ASSERT_TRUE(fits.h.found());
    ASSERT_TRUE(fits.v.found());
    EXPECT_NEAR(fits.h.peak_position_counts, 300000, 5);
    EXPECT_NEAR(fits.v.peak_position_counts, 300600, 5);
    ASSERT_TRUE(AstigmatismMm(fits));
    // H minus V is 300000 - 300600 = -600 counts, taken to mm by SpindleRes, so the sign tells
    // which axis focuses first.
    EXPECT_NEAR(*AstigmatismMm(fits), -600 * static_cast<double>(SpindleRes), 0.01);

    const QImage image = DrawThroughFocusPlot(record, fits, words(), plot_size);
    ASSERT_EQ(image.size(), plot_size);
    // The peak lines: columns at the peaks' share of the plotted span, dashed top to bottom.
    const int width = plot_size.width() - ThroughFocusPlotLeftPx - ThroughFocusPlotRightMarginPx;
    // Maps the record's span, 297000 to 304000, onto width - 1 steps, so the first sample lands on
    // the left edge and the last on the last plotted column.
    const auto columnOf = [&](double counts) {
        return static_cast<int>(
            std::lround(ThroughFocusPlotLeftPx + (counts - 297000) / 7000.0 * (width - 1)));
    };
    // More than 100 pixels in one column can only be a line crossing the plot, dashed or not, and
    // not a curve.
    EXPECT_GT(pixelsOf(image, red, columnOf(fits.h.peak_position_counts)), 100);
    EXPECT_GT(pixelsOf(image, yellow, columnOf(fits.v.peak_position_counts)), 100);
    // Away from the peaks a column crosses each curve in a pixel or two.
    EXPECT_LT(pixelsOf(image, red, columnOf(302500)), 10);
    EXPECT_GT(pixelsOf(image, red, columnOf(302500)), 0);
}

// Where auto focus landed, midway between the peaks here: a white line there, none without a
// landing.
TEST(ThroughFocusPlot, DrawsTheLandingOfAFocusedRunAsAWhiteLine) {
    const ThroughFocusRecord record = astigmaticRecord();
    ThroughFocusFits fits = FitThroughFocus(record);
    const int width = plot_size.width() - ThroughFocusPlotLeftPx - ThroughFocusPlotRightMarginPx;
    // 300300 lies 3300 counts into the 7000-count span.
    const int midway =
        static_cast<int>(std::lround(ThroughFocusPlotLeftPx + 3300.0 / 7000.0 * (width - 1)));
    const QRgb white = qRgb(0xFF, 0xFF, 0xFF);
    const QImage without = DrawThroughFocusPlot(record, fits, words(), plot_size);
    EXPECT_LT(pixelsOf(without, white, midway), 10);

    // A copy of the H fit with only its position moved, so the landing line is placed by
    // peak_position_counts alone.
    FocusFit landing = fits.h;
    landing.peak_position_counts = 300300;
    fits.landing = ThroughFocusLanding{landing, "Focus, midway H-V"};
    const QImage with = DrawThroughFocusPlot(record, fits, words(), plot_size);
    EXPECT_GT(pixelsOf(with, white, midway), 100);
}

TEST(ThroughFocusPlot, AnEmptyRecordShowsNoCurvesAndNoPeaks) {
    // An empty record gives no fits, so nothing of either curve's colour may appear across the
    // plotted columns, including peak lines.
    const ThroughFocusRecord record;
    const ThroughFocusFits fits = FitThroughFocus(record);
    EXPECT_FALSE(fits.h.found());
    EXPECT_FALSE(AstigmatismMm(fits));
    const QImage image = DrawThroughFocusPlot(record, fits, words(), plot_size);
    int coloured = 0;
    for (int x = ThroughFocusPlotLeftPx; x < plot_size.width() - ThroughFocusPlotRightMarginPx;
         ++x) {
        coloured += pixelsOf(image, red, x) + pixelsOf(image, yellow, x);
    }
    EXPECT_EQ(coloured, 0);
}

} // namespace
} // namespace korvane
