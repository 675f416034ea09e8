/*
 * Builds the through-focus view from a record of contrast samples against target position:
 * FitThroughFocus fits a best-focus peak to each axis's curve, and DrawThroughFocusPlot draws both
 * curves, the fitted peaks and an optional auto-focus landing as vertical lines, with a text block
 * below. Positions stay in target counts until shown, when TargetTravelMm turns them into mm by
 * SpindleRes. The fits are passed in separately from the record, so a caller can add a landing to
 * what FitThroughFocus returns.
 */
#include "display/through_focus_plot.h"

#include "common/constants.h"
#include "display/focus_scale.h"

#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace korvane {

namespace {

const QColor Red(0xFF, 0x00, 0x00);
const QColor Yellow(0xFF, 0xFF, 0x00);
const QColor Frame(100, 100, 100);

QString millimetres(double mm) {
    return QString::number(mm, 'f', 3) + QStringLiteral(" mm");
}

} // namespace

QString ThroughFocusPeakLine(const QString& name, const FocusFit& fit,
                             const ThroughFocusWords& words) {
    // Peak and uncertainty are converted to mm, the uncertainty first widened by
    // ThroughFocusCoverageFactor; the fit quality follows with two decimals.
    if (!fit.found()) {
        return name + QStringLiteral(": ") + words.no_peak;
    }
    return name + QStringLiteral(": ") + millimetres(TargetTravelMm(fit.peak_position_counts)) +
           QStringLiteral(" \u00b1") +
           QString::number(TargetTravelMm(ThroughFocusCoverageFactor * fit.uncertainty_counts), 'f',
                           3) +
           QStringLiteral(" (95%)  ") + words.fit + QStringLiteral(" ") +
           QString::number(fit.quality, 'f', 2);
}

ThroughFocusFits FitThroughFocus(const ThroughFocusRecord& record) {
    // H from the horizontal curve, V from the vertical; no landing, which only a caller supplies.
    return {FitBestFocus(record.curve(ContrastAxis::Horizontal)),
            FitBestFocus(record.curve(ContrastAxis::Vertical)), std::nullopt};
}

double TargetTravelMm(double target_counts) {
    return target_counts * static_cast<double>(SpindleRes);
}

std::optional<double> AstigmatismMm(const ThroughFocusFits& fits) {
    if (!fits.h.found() || !fits.v.found()) {
        return std::nullopt;
    }
    // Both peaks must be found; the difference is taken in counts before conversion.
    return TargetTravelMm(fits.h.peak_position_counts - fits.v.peak_position_counts);
}

QImage DrawThroughFocusPlot(const ThroughFocusRecord& record, const ThroughFocusFits& fits,
                            const ThroughFocusWords& words, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setFont(FocusScaleFont(0));
    painter.setPen(Qt::white);
    DrawTextAt(painter, ThroughFocusPlotLeftPx, 4, words.title);

    const QRect plot(ThroughFocusPlotLeftPx, ThroughFocusPlotTopPx,
                     size.width() - ThroughFocusPlotLeftPx - ThroughFocusPlotRightMarginPx,
                     ThroughFocusPlotHeightPx);
    painter.setPen(Frame);
    painter.drawRect(plot.adjusted(0, 0, -1, -1));

    const auto& samples = record.samples();
    // With no samples only the empty-view text goes in the frame; the peak and H-V lines below are
    // still drawn from the fits.
    if (samples.empty()) {
        painter.setPen(Qt::white);
        DrawTextAt(painter, plot.left() + 8, plot.center().y(), words.empty);
    } else {
        const auto [low, high] =
            std::minmax_element(samples.begin(), samples.end(), [](const auto& a, const auto& b) {
                return a.position_counts < b.position_counts;
            });
        const double first_counts = low->position_counts;
        // At least one count wide, so samples all at one position do not divide by zero; they then
        // sit at the plot's left edge.
        const double span_counts = std::max(high->position_counts - first_counts, 1.0);
        double top_contrast = 0.0;
        for (const ThroughFocusSample& s : samples) {
            top_contrast = std::max({top_contrast, s.contrast_h, s.contrast_v});
        }
        // Contrast is scaled to the largest value of either axis, so both curves share one
        // vertical scale; with nothing above 0 the scale is 1.
        top_contrast = top_contrast > 0.0 ? top_contrast : 1.0;
        const auto xOf = [&](double counts) {
            // Linear from the lowest sampled position at the left to the highest at the right; a
            // peak outside that span gives an x outside the plot.
            return plot.left() + (counts - first_counts) / span_counts * (plot.width() - 1);
        };
        const auto yOf = [&](double contrast) {
            return plot.bottom() -
                   std::clamp(contrast / top_contrast, 0.0, 1.0) * (plot.height() - 1);
        };
        const auto drawCurve = [&](ContrastAxis axis, QColor colour, const FocusFit& fit) {
            std::vector<CurvePoint> curve = record.curve(axis);
            // Sorted by position so the polyline runs left to right whatever order the record
            // holds the points in.
            std::sort(curve.begin(), curve.end(), [](const CurvePoint& a, const CurvePoint& b) {
                return a.position_counts < b.position_counts;
            });
            QPolygonF line;
            for (const CurvePoint& p : curve) {
                line << QPointF(xOf(p.position_counts), yOf(p.contrast));
            }
            painter.setPen(QPen(colour, 1));
            painter.drawPolyline(line);
            if (fit.found()) {
                painter.setPen(QPen(colour, 1, Qt::DashLine));
                const double x = xOf(fit.peak_position_counts);
                painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
            }
        };
        drawCurve(ContrastAxis::Horizontal, Red, fits.h);
        drawCurve(ContrastAxis::Vertical, Yellow, fits.v);
        // The landing's line is white and dashed, drawn only when its fit found a peak.
        if (fits.landing && fits.landing->fit.found()) {
            painter.setPen(QPen(Qt::white, 1, Qt::DashLine));
            const double x = xOf(fits.landing->fit.peak_position_counts);
            painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        }
        painter.setPen(Qt::white);
        // The axis ends show the lowest and highest sampled travel in mm, the right one aligned to
        // the plot's right edge.
        DrawTextAt(painter, plot.left(), plot.bottom() + 4,
                   millimetres(TargetTravelMm(first_counts)));
        const QString last = millimetres(TargetTravelMm(high->position_counts));
        DrawTextAt(painter, plot.right() - painter.fontMetrics().horizontalAdvance(last),
                   plot.bottom() + 4, last);
    }

    // One text line below the axis figures is left blank before the peaks.
    int y = plot.bottom() + 4 + 2 * ThroughFocusTextLinePx;
    painter.setPen(Red);
    DrawTextAt(painter, 4, y, ThroughFocusPeakLine(words.h_peak, fits.h, words));
    y += ThroughFocusTextLinePx;
    painter.setPen(Yellow);
    DrawTextAt(painter, 4, y, ThroughFocusPeakLine(words.v_peak, fits.v, words));
    y += ThroughFocusTextLinePx;
    painter.setPen(Qt::white);
    const std::optional<double> astigmatism = AstigmatismMm(fits);
    DrawTextAt(painter, 4, y,
               words.astigmatism + QStringLiteral(": ") +
                   (astigmatism ? millimetres(*astigmatism) : QStringLiteral("-")));
    // The landing's line comes last, after the H-V distance.
    if (fits.landing) {
        y += ThroughFocusTextLinePx;
        DrawTextAt(painter, 4, y,
                   ThroughFocusPeakLine(fits.landing->name, fits.landing->fit, words));
    }

    return image;
}

} // namespace korvane
