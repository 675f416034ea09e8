#include "display/zoom_track_graph.h"

#include "common/numeric.h"
#include "display/focus_scale.h"
#include "display/zoom_track.h"

#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>

namespace korvane {

namespace {

const QColor White(0xFF, 0xFF, 0xFF);
const QColor Yellow(0xFF, 0xFF, 0x00);
const QColor Silver(0xC0, 0xC0, 0xC0);

constexpr int AxisX = 100;
constexpr int AxisY = 61;
constexpr int AxisTop = 11;
constexpr int AxisBottom = 110;
constexpr int AxisLeft = 95;
constexpr int AxisRight = 970;
constexpr int PlotWidth = 870; // shared out over the points
constexpr int SpanPixels = 50; // the largest deviation lies this far from the axis
constexpr int TickTop = 59;
constexpr int NumberOffsetX = -3;
constexpr int NumberY = 62;
constexpr int ExtremeLineLeft = 110;
constexpr QPoint HighestLabel{65, 10};
constexpr QPoint LowestLabel{60, 100};

// Pixels above (negative) or below the axis of a deviation. Scaling by the ratio to the largest
// deviation, rather than by 50 / largest, keeps the largest exactly 50 pixels out: the product
// of the rounded gain and the deviation can fall just short of 50 and truncate to 49.
int offsetOf(double BFAfwijking, double HoogsteBFO) {
    if (HoogsteBFO <= 0) {
        return static_cast<int>(Trunc(-BFAfwijking));
    }
    return static_cast<int>(Trunc(-SpanPixels * (BFAfwijking / HoogsteBFO)));
}

} // namespace

QImage ZoomTrackDraw(const KorvaneState& state) {
    const int N = std::clamp(state.ZTNummer, 0, ZoomTrackPoints);
    QImage ZTGraphic(ZoomTrackGraphSize, QImage::Format_RGB32);
    ZTGraphic.fill(Qt::black);
    QPainter painter(&ZTGraphic);
    painter.setFont(FocusScaleFont());

    painter.setPen(White);
    painter.drawLine(AxisX, AxisTop, AxisX, AxisBottom);
    painter.drawLine(AxisLeft, AxisY, AxisRight, AxisY);

    const int blok = N > 0 ? PlotWidth / N - 1 : 0;
    double HoogsteBFO = 0;
    for (int i = 0; i < N; ++i) {
        const int x = AxisX + i * blok;
        painter.drawLine(x, TickTop, x, AxisY);
        if (i >= 1) {
            DrawTextAt(painter, x + NumberOffsetX, NumberY, QString::number(i));
        }
        HoogsteBFO = std::max(HoogsteBFO, std::abs(state.ZoomTrack[i].BFAfwijking));
    }

    painter.setPen(Yellow);
    if (N >= 2) {
        QPolygon curve;
        for (int i = 0; i < N; ++i) {
            curve << QPoint(AxisX + i * blok,
                            AxisY + offsetOf(state.ZoomTrack[i].BFAfwijking, HoogsteBFO));
        }
        painter.drawPolyline(curve);
    }
    const QString extreme = DeviationText(HoogsteBFO);
    DrawTextAt(painter, HighestLabel.x(), HighestLabel.y(), extreme);
    DrawTextAt(painter, LowestLabel.x(), LowestLabel.y(), QLatin1Char('-') + extreme);

    painter.setPen(QPen(Silver, 1, Qt::DotLine));
    for (const double extreme_mm : {HoogsteBFO, -HoogsteBFO}) {
        const int y = AxisY + offsetOf(extreme_mm, HoogsteBFO);
        painter.drawLine(ExtremeLineLeft, y, AxisRight, y);
    }
    painter.end();
    return ZTGraphic;
}

} // namespace korvane
