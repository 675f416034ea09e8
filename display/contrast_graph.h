#pragma once

#include "common/korvane_state.h"

#include <QImage>
#include <QSize>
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

// The gain chosen by a click at (X, Y) on the strip along the vertical axis; 0 outside it.
int GainStripGain(int X, int Y);

// The smallest gain 1..25 at which H / 2 + V reaches above FocusScaleAvarage graph pixels; 25 when
// none does.
int AutomaticGraphGain(const KorvaneState& state, int graph_height = ContrastGraphSize.height());

} // namespace korvane
