#pragma once

#include "focus/best_focus_fit.h"
#include "focus/through_focus_record.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

namespace korvane {

// Operator texts of the through-focus view, in the active language.
struct ThroughFocusWords {
    QString title;       // "Through focus"
    QString h_peak;      // "H peak"
    QString v_peak;      // "V peak"
    QString no_peak;     // "no peak"
    QString fit;         // "fit"
    QString astigmatism; // "H-V"
    QString empty;       // shown with no points: "Move the target"
};

// Where a focused auto-focus run landed, and which of its fits that is ("focus, midway H-V").
struct ThroughFocusLanding {
    FocusFit fit;
    QString name;
};

// The fits the view shows beside the curves.
struct ThroughFocusFits {
    FocusFit h;
    FocusFit v;
    std::optional<ThroughFocusLanding> landing;
};
ThroughFocusFits FitThroughFocus(const ThroughFocusRecord& record);

// A peak's uncertainty is shown expanded by this factor: twice its standard deviation, which
// the true peak lies within about 19 times in 20.
inline constexpr double ThroughFocusCoverageFactor = 2.0;
// A peak's line under the plot: "H peak: 445.886 mm ±0.046 (95%)  fit 0.98", or its name and
// "no peak".
QString ThroughFocusPeakLine(const QString& name, const FocusFit& fit,
                             const ThroughFocusWords& words);

// Target travel in mm of a target location, and the H-V peak distance in mm (H less V).
double TargetTravelMm(double target_counts);
std::optional<double> AstigmatismMm(const ThroughFocusFits& fits);

// Plot margins: the curves fill the area between them, the texts go below.
inline constexpr int ThroughFocusPlotLeftPx = 30;
inline constexpr int ThroughFocusPlotRightMarginPx = 8;
inline constexpr int ThroughFocusPlotTopPx = 24;
inline constexpr int ThroughFocusPlotHeightPx = 272;
inline constexpr int ThroughFocusTextLinePx = 18;
// Below the plot: the axis figures, a blank line, the H and V peaks, the H-V distance and where
// auto focus landed.
inline constexpr int ThroughFocusTextsBottomPx =
    ThroughFocusPlotTopPx + ThroughFocusPlotHeightPx + 4 + 6 * ThroughFocusTextLinePx;

// The two curves against target travel in mm (H red, V yellow, as on the contrast graph), a
// vertical line at each fitted peak, the peaks with their uncertainty and fit quality, the H-V
// distance, and a focused auto-focus run's landing (a white line, its place and uncertainty).
QImage DrawThroughFocusPlot(const ThroughFocusRecord& record, const ThroughFocusFits& fits,
                            const ThroughFocusWords& words, QSize size);

} // namespace korvane
