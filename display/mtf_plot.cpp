/*
 * Draws the MTF view: a grid from 0 to 0.5 cycles per pixel across and 0 to 1 modulation up, the
 * two edges' curves with their MTF50 marks, and a text block below. pointOf maps each curve and
 * grid point into the plot rectangle, and MtfFigureLine builds the texts that the figure_lines
 * lambda lays out, the name on one line and its figures or reason wrapped beneath.
 */
#include "display/mtf_plot.h"

#include "display/focus_scale.h"

#include <QPainter>
#include <QPolygonF>

#include <algorithm>

namespace korvane {

namespace {

const QColor Red(0xFF, 0x00, 0x00);
const QColor Yellow(0xFF, 0xFF, 0x00);
const QColor Frame(100, 100, 100);
constexpr double Nyquist = 0.5;
constexpr double GridStepCyclesPerPixel = 0.1;
constexpr double GridStepModulation = 0.25;

QPointF pointOf(const QRectF& plot, double frequency, double modulation) {
    // Modulation is clamped to 0..1 so overshoot stays inside the plot; frequency is not, and 0.25
    // cy/px lands at the plot's horizontal middle.
    const double m = std::clamp(modulation, 0.0, 1.0);
    return {plot.left() + plot.width() * frequency / Nyquist, plot.bottom() - plot.height() * m};
}

void drawEdge(QPainter& painter, const QRectF& plot, const std::optional<EdgeMtf>& edge,
              QColor colour) {
    // No curve for an absent edge or one that was refused.
    if (!edge || !edge->measured()) {
        return;
    }
    QPolygonF curve;
    for (const MtfPoint& point : edge->curve) {
        curve << pointOf(plot, point.frequency_cycles_per_pixel, point.modulation);
    }
    painter.setPen(QPen(colour, 2));
    painter.drawPolyline(curve);
    if (edge->mtf50_cycles_per_pixel) {
        const QPointF at = pointOf(plot, *edge->mtf50_cycles_per_pixel, 0.5);
        painter.setPen(QPen(colour, 1));
        // The MTF50 mark: a thin line from 8 px above the curve's crossing of one half down to the
        // plot's bottom.
        painter.drawLine(QPointF(at.x(), at.y() - 8), QPointF(at.x(), plot.bottom()));
    }
}

} // namespace

QString MtfFigureLine(const QString& name, const std::optional<EdgeMtf>& edge,
                      const MtfOptics& optics, const MtfWords& words) {
    // Cases in order: no edge, a refused edge with its verdict, MTF50 beyond Nyquist, then the
    // figure in cy/px, with lp/mm added only when LensImageLinePairsPerMm yields a value.
    if (!edge) {
        return name + QStringLiteral(": ") + words.not_measured;
    }
    if (!edge->measured()) {
        return name + QStringLiteral(": ") + QString::fromLatin1(EdgeMtfVerdictText(edge->verdict));
    }
    if (!edge->mtf50_cycles_per_pixel) {
        return name + QStringLiteral(": MTF50 above 0.5 cy/px");
    }
    const double mtf50 = *edge->mtf50_cycles_per_pixel;
    QString line = name + QStringLiteral(": MTF50 ") + QString::number(mtf50, 'f', 3) +
                   QStringLiteral(" cy/px");
    if (const auto lp_mm =
            LensImageLinePairsPerMm(mtf50, optics.pixel_pitch_um, optics.magnification)) {
        line += QStringLiteral(", ") + QString::number(*lp_mm, 'f', 1) + QStringLiteral(" lp/mm");
    }
    return line;
}

QImage DrawMtfPlot(const std::optional<EdgeMtf>& vertical_edge,
                   const std::optional<EdgeMtf>& horizontal_edge, const MtfOptics& optics,
                   const MtfWords& words, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setFont(FocusScaleFont(0));
    painter.setPen(Qt::white);
    DrawTextAt(painter, MtfPlotLeftPx, 4, words.title);

    const QRectF plot(MtfPlotLeftPx, MtfPlotTopPx,
                      size.width() - MtfPlotLeftPx - MtfPlotRightMarginPx, MtfPlotHeightPx);
    painter.setPen(QPen(Frame, 1, Qt::DotLine));
    // Dotted lines at 0.1 to 0.4 cy/px and at 0.25, 0.5 and 0.75 modulation; the dashed white line
    // then goes over the one at one half.
    for (double f = GridStepCyclesPerPixel; f < Nyquist; f += GridStepCyclesPerPixel) {
        painter.drawLine(pointOf(plot, f, 0.0), pointOf(plot, f, 1.0));
    }
    for (double m = GridStepModulation; m < 1.0; m += GridStepModulation) {
        painter.drawLine(pointOf(plot, 0.0, m), pointOf(plot, Nyquist, m));
    }
    painter.setPen(QPen(Qt::white, 1, Qt::DashLine));
    painter.drawLine(pointOf(plot, 0.0, 0.5), pointOf(plot, Nyquist, 0.5));
    painter.setPen(Frame);
    // Shrunk by one pixel so the frame's right and bottom edges lie inside the plot area.
    painter.drawRect(plot.adjusted(0, 0, -1, -1));

    // Antialiasing for the curves only, so grid and texts stay pixel-sharp.
    painter.setRenderHint(QPainter::Antialiasing, true);
    drawEdge(painter, plot, vertical_edge, Red);
    drawEdge(painter, plot, horizontal_edge, Yellow);
    painter.setRenderHint(QPainter::Antialiasing, false);

    painter.setPen(Qt::white);
    const int axis_y = static_cast<int>(plot.bottom()) + 4;
    DrawTextAt(painter, MtfPlotLeftPx, axis_y, QStringLiteral("0"));
    const QString nyquist = QStringLiteral("0.5 cy/px");
    DrawTextAt(painter,
               static_cast<int>(plot.right()) - painter.fontMetrics().horizontalAdvance(nyquist),
               axis_y, nyquist);
    DrawTextAt(painter, 4, MtfPlotTopPx, QStringLiteral("1"));
    // Each edge's name on a line of its own, its figures or the reason below it, on two lines
    // when they need them: a refusal's reason is longer than the graph area is wide.
    const auto figure_lines = [&](int line, const QColor& colour, const QString& text) {
        // Split at the first ": ", which MtfFigureLine writes after the name: the name and colon
        // go on one line, the rest into a word-wrapped box two lines high below it.
        const qsizetype colon = text.indexOf(QStringLiteral(": "));
        painter.setPen(colour);
        DrawTextAt(painter, 4, axis_y + line * MtfTextLinePx, text.left(colon + 1));
        painter.drawText(
            QRect(4, axis_y + (line + 1) * MtfTextLinePx, size.width() - 8, 2 * MtfTextLinePx),
            Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text.mid(colon + 2));
    };
    figure_lines(2, Red, MtfFigureLine(words.vertical_edge, vertical_edge, optics, words));
    figure_lines(5, Yellow, MtfFigureLine(words.horizontal_edge, horizontal_edge, optics, words));
    return image;
}

} // namespace korvane
