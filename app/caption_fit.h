#pragma once

#include <QFont>
#include <QSize>
#include <QStringList>

namespace korvane {

// How a caption is set into a box: its point size, width (a QFont stretch) and lines; `fits` is
// false when even the smallest size cut it (it is then elided on one line).
struct CaptionLayout {
    int point_size = 0;
    QStringList lines;
    bool fits = false;
    int stretch = QFont::Unstretched;
};

inline constexpr int SmallestCaptionPointSize = 6;

// The largest size from `font`'s own down to the smallest readable one at which `caption`
// fits `box`, on one line or else on two (split at a space, a line break, or between the
// characters of a text written without spaces). At each size the caption is tried at its
// font's width first, then condensed: narrower letters read better than smaller ones.
CaptionLayout FitCaption(const QString& caption, const QFont& font, QSize box);

} // namespace korvane
