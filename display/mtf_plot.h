#pragma once

#include "common/records.h"
#include "focus/slanted_edge_mtf.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

namespace korvane {

// Operator texts of the MTF view, in the active language.
struct MtfWords {
    QString title;           // "MTF"
    QString vertical_edge;   // "Vertical edge, horizontal resolution"
    QString horizontal_edge; // "Horizontal edge, vertical resolution"
    QString not_measured;    // "not measured"
};

// The camera and relay optics, for line pairs per mm at the lens's image plane; either figure
// at 0 or below means not given, and only cycles per pixel are shown.
using MtfOptics = CameraOptics;

// An edge's line under the plot: "Vertical edge, horizontal resolution: MTF50 0.181 cy/px,
// 45.3 lp/mm", "MTF50 above 0.5 cy/px" for an edge sharper than the pixels show, or the
// reason it was not measured.
QString MtfFigureLine(const QString& name, const std::optional<EdgeMtf>& edge,
                      const MtfOptics& optics, const MtfWords& words);

// Plot margins: the curves fill the area between them, the texts go below.
inline constexpr int MtfPlotLeftPx = 30;
inline constexpr int MtfPlotRightMarginPx = 8;
inline constexpr int MtfPlotTopPx = 24;
inline constexpr int MtfPlotHeightPx = 272;
inline constexpr int MtfTextLinePx = 18;

// The MTF curves from 0 to Nyquist (0.5 cycles per pixel): the vertical edge's red and the
// horizontal edge's yellow, as the contrast graph's H and V; a dashed line at one half, each
// MTF50 marked on it, and the figures below.
QImage DrawMtfPlot(const std::optional<EdgeMtf>& vertical_edge,
                   const std::optional<EdgeMtf>& horizontal_edge, const MtfOptics& optics,
                   const MtfWords& words, QSize size);

} // namespace korvane
