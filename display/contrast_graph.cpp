#include "display/contrast_graph.h"

#include "common/numeric.h"
#include "display/focus_scale.h"

#include <QPainter>
#include <QPolygon>
#include <QStaticText>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace korvane {

namespace {

const QColor Red(0xFF, 0x00, 0x00);
const QColor Yellow(0xFF, 0xFF, 0x00);
const QColor Aqua(0x00, 0xFF, 0xFF);
// The grid is meant to be faint: a dark grey stands in for the desktop's window-frame
// colour, which would be black on black on most themes.
const QColor WindowFrame(100, 100, 100);

constexpr int GraphMargin = 74;       // pixels of the graph height that carry no contrast
constexpr int GraphGainDivisor = 256; // gain 1 spreads the rest over 256 contrast units
constexpr int BaseOffset = 60;        // base line above the bottom of the graph
constexpr int AxisLeft = 25;
constexpr int AxisTop = 10;
constexpr int GridLines = 6;
constexpr int GridSpacing = 75;
constexpr int LevelLineLeft = 50;
constexpr int LevelLineRight = 330;
constexpr int LevelTextLeft = 335;
constexpr int ReferencePointSize = 7;
constexpr int HistoryLeft = 27;
constexpr int MaxAutomaticGain = 25;

QFont boldFont(int point_size = 0) {
    QFont font = FocusScaleFont(point_size);
    font.setBold(true);
    return font;
}

int heightOf(double ScaleY, double value) {
    return static_cast<int>(Round(ScaleY * value));
}

// A bar from (x1, y1) to (x2, y2) in either order, right and bottom edges left out: a 2-pixel
// outline inside that area around a black inside, so the bar's height is exactly its value.
void bar(QPainter& painter, QColor colour, int x1, int y1, int x2, int y2) {
    const auto [left, right] = std::minmax(x1, x2);
    const auto [top, bottom] = std::minmax(y1, y2);
    const QRect area(left, top, right - left, bottom - top);
    if (area.isEmpty()) {
        return;
    }
    painter.fillRect(area, colour);
    painter.fillRect(area.adjusted(2, 2, -2, -2), Qt::black);
}

// A horizontal line at `h` pixels above the bars' base, with its label right of it.
void levelLine(QPainter& painter, QColor colour, Qt::PenStyle style, int Hoogte, int h,
               const QStaticText& label) {
    painter.setPen(QPen(colour, 1, style));
    painter.drawLine(LevelLineLeft, Hoogte - 61 - h, LevelLineRight, Hoogte - 61 - h);
    painter.drawStaticText(LevelTextLeft, Hoogte - 66 - h, label);
}

void peakLines(QPainter& painter, const KorvaneState& state, double ScaleY, int Hoogte,
               const ContrastGraphLabels& labels) {
    painter.setFont(boldFont());
    for (const auto& [colour, value] :
         {std::pair{Red, state.Meting.HoogsteH}, std::pair{Yellow, state.Meting.HoogsteV}}) {
        levelLine(painter, colour, Qt::DotLine, Hoogte, heightOf(ScaleY, value), labels.top);
    }
}

void referenceLines(QPainter& painter, const KorvaneState& state, double ScaleY, int Hoogte,
                    const ContrastGraphLabels& labels) {
    for (const auto& [colour, value] : {std::pair{Red, state.Meting.RefHighValueH},
                                        std::pair{Yellow, state.Meting.RefHighValueV}}) {
        const int h = heightOf(ScaleY, value);
        painter.setFont(boldFont(ReferencePointSize));
        levelLine(painter, colour, Qt::DashLine, Hoogte, h, labels.reference);
        DrawTextAt(painter, 1, Hoogte - 66 - h, QString::number(h));
        painter.setFont(boldFont());
    }
}

void bars(QPainter& painter, const MetingRecord& Meting, double ScaleY, int Hoogte) {
    const int bottom = Hoogte - 59;
    bar(painter, Red, 35, bottom, 95, bottom - heightOf(ScaleY, Meting.ContrastH));
    bar(painter, Yellow, 115, bottom, 175, bottom - heightOf(ScaleY, Meting.ContrastV));
    bar(painter, Aqua, 195, bottom, 255,
        bottom - heightOf(ScaleY, std::fabs(Meting.ContrastV - Meting.ContrastH)));
}

// The history, oldest sample at the left; the line starts one pixel left of it at its height.
void historyLine(QPainter& painter, QColor colour, const MeetWaardenArray& MeetWaarden,
                 std::size_t component, double ScaleY, int base) {
    QPolygon points;
    points.reserve(HistorySamples + 1);
    points << QPoint(HistoryLeft, base - heightOf(ScaleY, MeetWaarden[1][component]));
    for (int i = MeetWaardenArray::first_index; i <= MeetWaardenArray::last_index; ++i) {
        points << QPoint(HistoryLeft + i, base - heightOf(ScaleY, MeetWaarden[i][component]));
    }
    painter.setPen(QPen(colour, 1, Qt::SolidLine));
    painter.drawPolyline(points);
}

} // namespace

double GraphScaleY(int graph_height, int GraphGain) {
    return static_cast<double>((graph_height - GraphMargin) * GraphGain) / GraphGainDivisor;
}

ContrastReadouts ReadoutsOf(const MetingRecord& Meting, double ScaleY) {
    return {heightOf(ScaleY, Meting.ContrastH), heightOf(ScaleY, Meting.ContrastV),
            static_cast<int>(Round(std::fabs(Meting.ContrastH - Meting.ContrastV) * ScaleY))};
}

namespace {

// What stays from one picture to the next: the black ground, the gain caption while the strip
// is held, the axes, the labels and the grid.
void drawBackground(QImage& image, const ContrastGraphBackground& background) {
    const int Hoogte = image.height();
    const int breedte = image.width();
    const int base = Hoogte - BaseOffset;
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setFont(FocusScaleFont());

    painter.setPen(Qt::white);
    if (background.gain_caption) {
        DrawTextAt(painter, 140, 10,
                   QStringLiteral("Graph Gain: ") + QString::number(background.GraphGain));
    }

    painter.setPen(QPen(Qt::white, 2));
    painter.drawLine(AxisLeft, AxisTop, AxisLeft, base);
    painter.drawLine(AxisLeft, base, breedte - 10, base);

    painter.setPen(Qt::white);
    DrawTextAt(painter, 43, Hoogte - 20, background.h_contrast);
    DrawTextAt(painter, 123, Hoogte - 20, background.v_contrast);
    DrawTextAt(painter, 225, Hoogte - 20, background.delta);

    painter.setPen(QPen(WindowFrame, 1, Qt::DashDotDotLine));
    for (int k = 1; k <= GridLines; ++k) {
        painter.drawLine(AxisLeft, base - GridSpacing * k, breedte - 50, base - GridSpacing * k);
    }
}

// What changes: the peak or reference lines, and the bars or the history, over the background.
void drawValues(QImage& image, const KorvaneState& state, bool TypeGraph,
                const ContrastGraphLabels& labels) {
    const Setup& settings = state.SetupSettings;
    const int Hoogte = image.height();
    const int base = Hoogte - BaseOffset;
    const double ScaleY = GraphScaleY(Hoogte, settings.GraphGain);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setFont(FocusScaleFont());

    // A stored reference replaces the history's peaks: the two together would be unreadable.
    if (settings.SetRef) {
        referenceLines(painter, state, ScaleY, Hoogte, labels);
    } else if (settings.MaxLine) {
        peakLines(painter, state, ScaleY, Hoogte, labels);
    }

    if (TypeGraph) {
        bars(painter, state.Meting, ScaleY, Hoogte);
    } else {
        historyLine(painter, Red, state.MeetWaarden, 0, ScaleY, base);
        historyLine(painter, Yellow, state.MeetWaarden, 1, ScaleY, base);
    }
}

ContrastGraphBackground backgroundOf(const KorvaneState& state, const ContrastGraphWords& words,
                                     QSize size) {
    return {size,
            state.ChangeGraphGain,
            state.ChangeGraphGain ? state.SetupSettings.GraphGain : 0,
            words.h_contrast,
            words.v_contrast,
            words.delta};
}

} // namespace

void ContrastGraphLabels::follow(const ContrastGraphWords& words) {
    for (auto [label, word] :
         {std::pair{&top, &words.top}, std::pair{&reference, &words.reference}}) {
        if (label->text() != *word) {
            // As drawText takes it: a word is never read as markup.
            label->setTextFormat(Qt::PlainText);
            label->setText(*word);
        }
    }
}

QImage DrawContrastGraph(const KorvaneState& state, bool TypeGraph, const ContrastGraphWords& words,
                         QSize size) {
    QImage ContrastBar(size, QImage::Format_RGB32);
    drawBackground(ContrastBar, backgroundOf(state, words, size));
    ContrastGraphLabels labels;
    labels.follow(words);
    drawValues(ContrastBar, state, TypeGraph, labels);
    return ContrastBar;
}

const QImage& ContrastGraphPainter::draw(const KorvaneState& state, bool TypeGraph,
                                         const ContrastGraphWords& words, QSize size) {
    const ContrastGraphBackground wanted = backgroundOf(state, words, size);
    if (background_.isNull() || wanted != background_key_) {
        background_ = QImage(size, QImage::Format_RGB32);
        drawBackground(background_, wanted);
        background_key_ = wanted;
    }
    QImage& picture = pictures_[next_];
    next_ = 1 - next_;
    if (picture.size() != size) {
        picture = QImage(size, QImage::Format_RGB32);
    }
    // Both images are the same format and size: one copy of the bytes, no conversion. A picture
    // the window still holds is copied first (bits() detaches it), never written under it.
    if (!picture.isNull()) {
        std::memcpy(picture.bits(), background_.constBits(),
                    static_cast<std::size_t>(background_.sizeInBytes()));
    }
    labels_.follow(words);
    drawValues(picture, state, TypeGraph, labels_);
    return picture;
}

int GainStripGain(int X, int Y) {
    if (Y > 10 && Y < 475 && X < 50) {
        return static_cast<int>(Round((575 - Y) / 18.6));
    }
    return 0;
}

int AutomaticGraphGain(const KorvaneState& state, int graph_height) {
    const double s = (graph_height - GraphMargin) / static_cast<double>(GraphGainDivisor);
    const double ContrastH = state.Meting.ContrastH;
    const double ContrastV = state.Meting.ContrastV;
    for (int Gain = 1; Gain <= MaxAutomaticGain; ++Gain) {
        if (Round(Gain * s * ContrastH / 2 + Gain * s * ContrastV) > state.FocusScaleAvarage) {
            return Gain;
        }
    }
    return MaxAutomaticGain;
}

} // namespace korvane
