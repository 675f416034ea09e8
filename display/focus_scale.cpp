/*
 * Turns the focus state into two pictures, the fine focus scale and the main focus axis, each in
 * two steps: a …Of function gathers what is to be shown into a comparable content struct, and a
 * Paint… function draws that content alone onto a black image. DrawFineScaleImage and
 * DrawMainAxisImage chain the two steps. FineScaleOf writes to the state it is given: Feet and
 * Inches through MeterToFeet when the distance is shown, and Meting.FocalDistance while the
 * back-focus offset is enabled.
 */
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
    // Opaque mode is what paints the black box behind the glyphs; DrawTextAt below uses
    // transparent mode instead.
    painter.setBackgroundMode(Qt::OpaqueMode);
    painter.setBackground(Qt::black);
    // drawText takes the baseline, so the ascent is added to put the text's top at y.
    painter.drawText(x, y + painter.fontMetrics().ascent(), text);
}

// A rectangle from (x1, y1) up to, not including, (x2, y2).
void rectangle(QPainter& painter, int x1, int y1, int x2, int y2) {
    // QPainter's outline of drawRect(x, y, w, h) spans w + 1 pixels, hence the - 1: rectangle(10,
    // 5, 101, 45) outlines columns 10 to 100 and rows 5 to 44.
    painter.drawRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1);
}

QString presetLabel(const KorvaneState& state) {
    // A CurrentWaarde of -1 shows the infinity sign; any other value is looked up as a preset and
    // its Afstand text shown.
    return state.CurrentWaarde == -1
               ? QStringLiteral("∞")
               : QString::fromStdString(CurrentPresetEntry(state, state.CurrentWaarde).Afstand);
}

} // namespace

void DrawTextAt(QPainter& painter, int x, int y, const QString& text) {
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.drawText(x, y + painter.fontMetrics().ascent(), text);
}

QFont FocusScaleFont(int point_size) {
    QFont font(QStringLiteral("Tahoma"));
    font.setStyleHint(QFont::SansSerif);
    // Zero or a negative size falls back to 8 points.
    font.setPointSize(point_size > 0 ? point_size : DefaultPointSize);
    // Crisp figures on the black scale, each pixel in the text's own colour.
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

FineScaleDrawing FineScaleOf(KorvaneState& state, const FocusScaleWords& words) {
    const bool metric = state.SetupSettings.MeterFeet == u'M';
    FineScaleDrawing drawing;
    FineScaleContent& c = drawing.content;
    c.pointer_px = PixelOfFinePosition(state.Meting.FocusPosFine, FocusScaleWidth);
    // A position that is both recall and preset shows no recall marker.
    c.show_recall = state.FocusAtRecall && !state.FocusAtPreset;
    c.bf_offset_word = words.bf_offset;
    c.shows_offset_preset = state.SetupSettings.BFOEnabled;
    if (c.shows_offset_preset) {
        c.preset_after_offset = QStringLiteral("@ ") + presetLabel(state);
    }
    // Target distance plus the fixed offset, in mm; it feeds both the figure over the pointer and
    // the distance text.
    const double FocusPositieGewenst = static_cast<double>(
        CalcTargetToDistance(state, state.TargetLocation) + FocusDistanceOffsetMm);
    c.distance_figure = FixedText(FocusPositieGewenst, 3);
    c.macro = state.SetupSettings.Macro;
    // Squeeze 1 to 5 picks badge 0 to 4 of ImageList1; any other value leaves -1 and no badge is
    // drawn.
    if (state.SetupSettings.Squeeze >= 1 && state.SetupSettings.Squeeze <= 5) {
        c.squeeze_icon = state.SetupSettings.Squeeze - 1;
    }
    // A preset label comes first; the estimate is used only with the collimator lens, and with
    // neither the label stays None.
    if (state.FocusAtPreset) {
        c.label_kind = FineScaleLabel::Preset;
        c.label = presetLabel(state);
    } else if (state.IOWaarden.CollimatorLens) {
        c.label_kind = FineScaleLabel::Estimate;
        c.label = QString::fromStdString(PositionEstimation(state, state.TargetLocation));
    }
    c.shows_distance = !state.IOWaarden.CollimatorLens;
    if (c.shows_distance) {
        // Fills state.Feet and state.Inches from the distance divided by 1000; they are read just
        // below for the imperial text.
        MeterToFeet(state, FocusPositieGewenst / 1000);
        c.distance_text = metric ? FixedText(FocusPositieGewenst, 0) + QStringLiteral(" mm")
                                 : QStringLiteral("%1'%2\"").arg(state.Feet).arg(state.Inches);
    }

    if (state.SetupSettings.BFOEnabled) {
        state.Meting.FocalDistance = FocusPositieGewenst;
    }
    const double offset_mm = ShownBackFocusOffset_mm(state);
    drawing.show_recall = c.show_recall;
    drawing.offset_text = FixedText(offset_mm, 3) + QStringLiteral(" mm");
    // Index of the offset's last digit: text length less the three characters of " mm" less one,
    // so "0.016 mm" (8 long) gives 4, the 6.
    drawing.offset_small_digit =
        static_cast<int>(drawing.offset_text.size()) - OffsetBoxUnitLength - 1;
    drawing.focal_length_text = FixedText(state.Meting.FocalLenght, 1) + QStringLiteral(" mm");
    return drawing;
}

QImage PaintFineScale(const FineScaleContent& c) {
    const int ZoomAsPosition = c.pointer_px;
    const int ZoomAxisWidth = FocusScaleWidth - 4;
    QImage image(ZoomAxisWidth, FocusScaleHeight, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setFont(FocusScaleFont());
    painter.setPen(Qt::white);
    painter.drawLine(10, 85, ZoomAxisWidth - 14, 85);

    if (c.show_recall) {
        painter.setPen(Lime);
        textOut(painter, 475, 5, QStringLiteral("Recall file"));
    }

    painter.setPen(QPen(Yellow, 1));
    // Pointer: a thin line through its centre column, x + 7, and a triangle 14 wide below it whose
    // apex touches the axis at y 85.
    painter.drawLine(ZoomAsPosition + 7, 110, ZoomAsPosition + 7, 60);
    painter.setPen(QPen(Yellow, 2));
    painter.drawPolyline(QPolygon({QPoint(ZoomAsPosition, 125), QPoint(ZoomAsPosition + 14, 125),
                                   QPoint(ZoomAsPosition + 7, 85), QPoint(ZoomAsPosition, 125)}));

    painter.setPen(Qt::white);
    textOut(painter, 760, 5, c.bf_offset_word);
    textOut(painter, 650, 5, QStringLiteral("F"));

    painter.setPen(Lime);
    if (c.shows_offset_preset) {
        textOut(painter, 872, 5, c.preset_after_offset);
    }

    painter.setPen(Qt::white);
    painter.setFont(FocusScaleFont(LargePointSize));
    // Over the pointer, but kept whole inside the scale at both ends of a block.
    const int figure_width = painter.fontMetrics().horizontalAdvance(c.distance_figure);
    // With the pointer at 5 the figure would start at -5 and is moved to 0; near the right end it
    // starts no later than the image width less its own width.
    textOut(painter, std::clamp(ZoomAsPosition - 10, 0, ZoomAxisWidth - figure_width), 35,
            c.distance_figure);

    if (c.macro) {
        painter.drawImage(0, 0, ImageList2(MacroSymbolIndex));
    }
    if (c.squeeze_icon >= 0) {
        painter.drawImage(724, 1, ImageList1(c.squeeze_icon));
    }

    // The distance goes over the label, in the label's colour.
    if (c.label_kind != FineScaleLabel::None) {
        // Green for a preset, red for an estimate; the distance below keeps this pen, or white
        // when there is no label.
        painter.setPen(c.label_kind == FineScaleLabel::Preset ? Lime : Red);
        textOut(painter, 35, 5, c.label);
    }
    if (c.shows_distance) {
        // Drawn last at the label's point, so its black box overwrites a preset label; an estimate
        // never meets it, since the estimate needs the collimator lens and the distance needs its
        // absence.
        textOut(painter, 35, 5, c.distance_text);
    }
    return image;
}

FineScaleDrawing DrawFineScaleImage(KorvaneState& state, const FocusScaleWords& words) {
    FineScaleDrawing drawing = FineScaleOf(state, words);
    drawing.image = PaintFineScale(drawing.content);
    return drawing;
}

MainAxisContent MainAxisOf(const KorvaneState& state, int Block, const FocusScaleWords& words) {
    const IORecord& io = state.IOWaarden;
    MainAxisContent c;
    c.block = Block;
    // The long mount position wins when both inputs say so.
    for (const auto& [active, length] : {std::pair{io.MODShort, state.MODshortLenght},
                                         std::pair{io.MODLong, state.MODLongLenght}}) {
        // The pairs are visited short then long, so the long pair's values are written last.
        if (active) {
            c.length = length;
            // Each block adds 80 mm beyond the mount length, shown in cm with integer division:
            // Block 3 and length 1000 give (160 + 1000) / 10 = 116 and (240 + 1000) / 10 = 124.
            c.distance_to = ((Block - 1) * 80 + length) / 10;
            c.distance_from = (Block * 80 + length) / 10;
        }
    }
    c.distance_error = !io.MODShort && !io.MODLong;
    // The marks show only on drawings made while state.Alternate is set.
    c.blink_on = c.distance_error && state.Alternate;
    c.collimator_lens = io.CollimatorLens;
    if (c.blink_on) {
        c.mount_warning = words.mount_warning;
    }
    return c;
}

QImage PaintMainAxis(const MainAxisContent& c) {
    const int Block = c.block;
    QImage image(MainAxisWidth, MainAxisHeight, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setFont(FocusScaleFont());
    painter.setPen(Qt::white);
    // The axis runs from x 10 to 910 with end ticks; its end figures are the mount length and the
    // length plus 800 mm, both in cm.
    painter.drawLine(10, 25, 910, 25);
    painter.drawLine(910, 20, 910, 55);
    painter.drawLine(10, 20, 10, 55);

    if (c.collimator_lens) {
        painter.setPen(Red);
        painter.setBrush(QBrush(Red, Qt::FDiagPattern));
        // Red hatched box over columns 10 to 100 while the collimator lens is in.
        rectangle(painter, 10, 5, 101, 45);
    }
    // Reset so the block frame below is filled black, not hatched.
    painter.setBrush(Qt::black);

    painter.setPen(Qt::white);
    if (c.blink_on) {
        textOut(painter, 5, 60, QStringLiteral("??"));
        textOut(painter, 900, 60, QStringLiteral("??"));
    } else if (!c.distance_error) {
        textOut(painter, 5, 60, QString::number(c.length / 10));
        textOut(painter, 900, 60, QString::number((c.length + 800) / 10));
    }

    painter.setPen(Yellow);
    rectangle(painter, BlockFrameLeftPx(Block), 5, BlockFrameRightPx(Block), 45);

    painter.setPen(Qt::white);
    if (c.blink_on) {
        textOut(painter, BlockFrameLeftPx(Block), 60, QStringLiteral("??"));
        textOut(painter, BlockFromFigurePx(Block), 60, QStringLiteral("??"));
        painter.setPen(Red);
        painter.setFont(FocusScaleFont(LargePointSize));
        textOut(painter, 300, 45, c.mount_warning);
        painter.drawImage(BlockWarningPx(Block), 9, ImageList2(WarningSymbolIndex));
    } else if (!c.distance_error) {
        textOut(painter, BlockFrameLeftPx(Block), 60, QString::number(c.distance_to));
        textOut(painter, BlockFromFigurePx(Block), 60, QString::number(c.distance_from));
    }
    return image;
}

QImage DrawMainAxisImage(const KorvaneState& state, int Block, const FocusScaleWords& words) {
    return PaintMainAxis(MainAxisOf(state, Block, words));
}

} // namespace korvane
