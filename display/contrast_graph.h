#pragma once

#include "common/korvane_state.h"

#include <QImage>
#include <QSize>
#include <QStaticText>
#include <QString>

namespace korvane {

// The graph area is its panel less 4 pixels each way.
inline constexpr QSize ContrastGraphSize{368, 536};

// Operator texts of the graph, in the active language.
struct ContrastGraphWords {
    QString h_contrast; // "H contrast"
    QString v_contrast; // "V contrast"
    QString delta;      // "Δ"
    QString top;        // "TOP"
    QString reference;  // the reference label (empty)
};

// Graph pixels per contrast unit: ((height - 74) x gain) / 256.
double GraphScaleY(int graph_height, int GraphGain);

// The three read-outs under the graph: H, V and their difference, in graph pixels.
struct ContrastReadouts {
    int h = 0;
    int v = 0;
    int difference = 0;
};
ContrastReadouts ReadoutsOf(const MetingRecord& Meting, double ScaleY);

// The graph: axes, labels, grid, peak or reference lines, and bars (TypeGraph) or the
// 300-sample history as two polylines. Reads Meting, MeetWaarden, GraphGain, MaxLine,
// SetRef and ChangeGraphGain.
QImage DrawContrastGraph(const KorvaneState& state, bool TypeGraph, const ContrastGraphWords& words,
                         QSize size = ContrastGraphSize);

// The level lines' labels, laid out once for as long as their words stay.
struct ContrastGraphLabels {
    QStaticText top;
    QStaticText reference;
    // Takes the words' labels, laid out anew only where a word changed.
    void follow(const ContrastGraphWords& words);
};

// What the graph's background shows: its size, the gain caption and the labels.
struct ContrastGraphBackground {
    QSize size;
    bool gain_caption = false;
    int GraphGain = 0; // shown in the caption only
    QString h_contrast;
    QString v_contrast;
    QString delta;
    bool operator==(const ContrastGraphBackground&) const = default;
};

// The graph as the display tick draws it six times a second, the same pixels as
// DrawContrastGraph: the background is drawn once and each picture starts as a copy of it, and
// the pictures are written into two images in turn, so that none is allocated while the window
// shows the other.
class ContrastGraphPainter {
  public:
    const QImage& draw(const KorvaneState& state, bool TypeGraph, const ContrastGraphWords& words,
                       QSize size = ContrastGraphSize);

  private:
    ContrastGraphBackground background_key_;
    QImage background_;
    ContrastGraphLabels labels_;
    QImage pictures_[2];
    int next_ = 0;
};

// The gain chosen by a click at (X, Y) on the strip along the vertical axis; 0 outside it.
int GainStripGain(int X, int Y);

// The smallest gain 1..25 at which H / 2 + V reaches above FocusScaleAvarage graph pixels; 25 when
// none does.
int AutomaticGraphGain(const KorvaneState& state, int graph_height = ContrastGraphSize.height());

} // namespace korvane
