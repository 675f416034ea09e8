#include "display/focus_scale.h"

#include "actuator/position_math.h"
#include "common/focus_scale_geometry.h"
#include "display/bf_offset.h"
#include "display/icons.h"
#include "display/number_text.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace korvane {

namespace {

const QColor Lime(0x00, 0xFF, 0x00);
const QColor Yellow(0xFF, 0xFF, 0x00);
const QColor Red(0xFF, 0x00, 0x00);

constexpr int DefaultPointSize = 8;
constexpr int LargePointSize = 10;
constexpr int OffsetBoxUnitLength = 3; // " mm" after the offset's last digit

// Texts go on with their top-left corner at the point and an opaque black box behind them,
// so a later text at the same place replaces an earlier one.
void textOut(QPainter& painter, int x, int y, const QString& text) {
    painter.setBackgroundMode(Qt::OpaqueMode);
    painter.setBackground(Qt::black);
    painter.drawText(x, y + painter.fontMetrics().ascent(), text);
}

// A rectangle from (x1, y1) up to, not including, (x2, y2).
void rectangle(QPainter& painter, int x1, int y1, int x2, int y2) {
    painter.drawRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1);
}

QString presetLabel(const KorvaneState& state) {
    return state.CurrentWaarde == -1
               ? QStringLiteral("∞")
               : QString::fromStdString(CurrentPresetEntry(state, state.CurrentWaarde).Afstand);
}

} // namespace

QFont FocusScaleFont(int point_size) {
    QFont font(QStringLiteral("Tahoma"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(point_size > 0 ? point_size : DefaultPointSize);
    // Crisp figures on the black scale, each pixel in the text's own colour.
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

FineScaleDrawing DrawFineScaleImage(KorvaneState& state, const FocusScaleWords& words) {
    const int ZoomAsPosition = PixelOfFinePosition(state.Meting.FocusPosFine, FocusScaleWidth);
    const int ZoomAxisWidth = FocusScaleWidth - 4;
    const bool metric = state.SetupSettings.MeterFeet == u'M';

    FineScaleDrawing drawing;
    drawing.image = QImage(ZoomAxisWidth, FocusScaleHeight, QImage::Format_RGB32);
    drawing.image.fill(Qt::black);
    QPainter painter(&drawing.image);
    painter.setFont(FocusScaleFont());
    painter.setPen(Qt::white);
    painter.drawLine(10, 85, ZoomAxisWidth - 14, 85);

    drawing.show_recall = state.FocusAtRecall && !state.FocusAtPreset;
    if (drawing.show_recall) {
        painter.setPen(Lime);
        textOut(painter, 475, 5, QStringLiteral("Recall file"));
    }

    painter.setPen(QPen(Yellow, 1));
    painter.drawLine(ZoomAsPosition + 7, 110, ZoomAsPosition + 7, 60);
    painter.setPen(QPen(Yellow, 2));
    painter.drawPolyline(QPolygon({QPoint(ZoomAsPosition, 125), QPoint(ZoomAsPosition + 14, 125),
                                   QPoint(ZoomAsPosition + 7, 85), QPoint(ZoomAsPosition, 125)}));

    painter.setPen(Qt::white);
    textOut(painter, 760, 5, words.bf_offset);
    textOut(painter, 650, 5, QStringLiteral("F"));

    painter.setPen(Lime);
    if (state.SetupSettings.BFOEnabled) {
        textOut(painter, 872, 5, QStringLiteral("@ ") + presetLabel(state));
    }

    painter.setPen(Qt::white);
    painter.setFont(FocusScaleFont(LargePointSize));
    const double FocusPositieGewenst = static_cast<double>(
        CalcTargetToDistance(state, state.TargetLocation) + FocusDistanceOffsetMm);
    // Over the pointer, but kept whole inside the scale at both ends of a block.
    const QString distance_figure = FixedText(FocusPositieGewenst, 3);
    const int figure_width = painter.fontMetrics().horizontalAdvance(distance_figure);
    textOut(painter, std::clamp(ZoomAsPosition - 10, 0, ZoomAxisWidth - figure_width), 35,
            distance_figure);

    if (state.SetupSettings.Macro) {
        painter.drawImage(0, 0, ImageList2(MacroSymbolIndex));
    }
    if (state.SetupSettings.Squeeze >= 1 && state.SetupSettings.Squeeze <= 5) {
        painter.drawImage(724, 1, ImageList1(state.SetupSettings.Squeeze - 1));
    }

    if (state.FocusAtPreset) {
        painter.setPen(Lime);
        textOut(painter, 35, 5, presetLabel(state));
    } else if (state.IOWaarden.CollimatorLens) {
        painter.setPen(Red);
        textOut(painter, 35, 5,
                QString::fromStdString(PositionEstimation(state, state.TargetLocation)));
    }
    if (!state.IOWaarden.CollimatorLens) {
        MeterToFeet(state, FocusPositieGewenst / 1000);
        textOut(painter, 35, 5,
                metric ? FixedText(FocusPositieGewenst, 0) + QStringLiteral(" mm")
                       : QStringLiteral("%1'%2\"").arg(state.Feet).arg(state.Inches));
    }
    painter.end();

    double offset_mm = 0.0;
    if (state.SetupSettings.BFOEnabled) {
        state.Meting.FocalDistance = FocusPositieGewenst;
        offset_mm = BFOffsetCalc(state, state.Meting.BFOffset);
        if (state.SetupSettings.ShimSignage != 0) {
            offset_mm = -offset_mm;
        }
    }
    drawing.offset_text = FixedText(offset_mm, 3) + QStringLiteral(" mm");
    drawing.offset_small_digit =
        static_cast<int>(drawing.offset_text.size()) - OffsetBoxUnitLength - 1;
    drawing.focal_length_changed =
        state.SetupSettings.Squeeze >= 0 && state.SetupSettings.Squeeze <= 2;
    drawing.focal_length_text = FixedText(state.Meting.FocalLenght, 1) + QStringLiteral(" mm");
    return drawing;
}

QImage DrawMainAxisImage(const KorvaneState& state, int Block, const FocusScaleWords& words) {
    const IORecord& io = state.IOWaarden;
    int L = 0;
    int FocusDistanceTo = 0;
    int FocusDistanceFrom = 0;
    QString FocusLengthMaxText;
    // The long mount position wins when both inputs say so.
    for (const auto& [active, length] : {std::pair{io.MODShort, state.MODshortLenght},
                                         std::pair{io.MODLong, state.MODLongLenght}}) {
        if (active) {
            L = length;
            FocusDistanceTo = ((Block - 1) * 80 + L) / 10;
            FocusDistanceFrom = (Block * 80 + L) / 10;
            FocusLengthMaxText = QString::number((L + 800) / 10);
        }
    }
    const bool DistanceError = !io.MODShort && !io.MODLong;
    const bool blink_on = DistanceError && state.Alternate;

    QImage image(MainAxisWidth, MainAxisHeight, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setFont(FocusScaleFont());
    painter.setPen(Qt::white);
    painter.drawLine(10, 25, 910, 25);
    painter.drawLine(910, 20, 910, 55);
    painter.drawLine(10, 20, 10, 55);

    if (io.CollimatorLens) {
        painter.setPen(Red);
        painter.setBrush(QBrush(Red, Qt::FDiagPattern));
        rectangle(painter, 10, 5, 101, 45);
    }
    painter.setBrush(Qt::black);

    painter.setPen(Qt::white);
    if (blink_on) {
        textOut(painter, 5, 60, QStringLiteral("??"));
        textOut(painter, 900, 60, QStringLiteral("??"));
    } else if (!DistanceError) {
        textOut(painter, 5, 60, QString::number(L / 10));
        textOut(painter, 900, 60, FocusLengthMaxText);
    }

    painter.setPen(Yellow);
    rectangle(painter, BlockFrameLeftPx(Block), 5, BlockFrameRightPx(Block), 45);

    painter.setPen(Qt::white);
    if (blink_on) {
        textOut(painter, BlockFrameLeftPx(Block), 60, QStringLiteral("??"));
        textOut(painter, BlockFromFigurePx(Block), 60, QStringLiteral("??"));
        painter.setPen(Red);
        painter.setFont(FocusScaleFont(LargePointSize));
        textOut(painter, 300, 45, words.mount_warning);
        painter.drawImage(BlockWarningPx(Block), 9, ImageList2(WarningSymbolIndex));
    } else if (!DistanceError) {
        textOut(painter, BlockFrameLeftPx(Block), 60, QString::number(FocusDistanceTo));
        textOut(painter, BlockFromFigurePx(Block), 60, QString::number(FocusDistanceFrom));
    }
    return image;
}

} // namespace korvane
