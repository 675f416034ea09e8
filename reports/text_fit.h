#pragma once

#include <QFont>
#include <QSizeF>
#include <QString>

#include <vector>

class QPaintDevice;

namespace korvane {

// The smallest size a report text is shrunk to; below it, a text is cut instead.
inline constexpr double LegibleMinimumPt = 6.0;
// The size steps a text is shrunk by, so texts alike are shrunk alike.
inline constexpr double FitStepPt = 0.25;
// Marks the place where a text that does not fit its box is cut.
inline constexpr char16_t CutMark = u'\u2026';

// One line of a fitted text, measured on its device.
struct FittedLine {
    QString text;
    double width_px = 0.0;
    double ascent_px = 0.0;
    double height_px = 0.0;
};

struct FittedText {
    QFont font;
    std::vector<FittedLine> lines;
    bool cut = false;
};

// Sets `text` (lines split by '\n') in a box of `box_px` on `device`. Its lines keep the font
// when they fit the box; otherwise they take the largest smaller size that fits, down to
// LegibleMinimumPt (or the font's own size when that is smaller); what still does not fit is
// cut, the last line shown ending in CutMark. With `wrap`, lines wrap at word ends (inside a
// word longer than the box), and a text that does not fit so at any size wraps anywhere. The
// lines returned always lie inside the box.
FittedText FitText(const QString& text, const QFont& font, QSizeF box_px, bool wrap,
                   QPaintDevice* device);

} // namespace korvane
