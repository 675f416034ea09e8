/*
 * Fits a text into a box by laying it out with QTextLayout at falling point sizes, first wrapping
 * at words and then anywhere, until every line's width and the total height fit. When no size
 * fits, each over-wide line is cut with CutMark at the widest whole-character start, found by
 * binary search. Lines below the box are then dropped.
 */
#include "reports/text_fit.h"

#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>

namespace korvane {

namespace {

// Room for rounding in the layout's pixel arithmetic.
constexpr double FitSlackPx = 0.5;

// Drops the spaces a wrap leaves at a line's end, such as the one after the last word.
QString withoutTrailingSpace(QString text) {
    while (!text.isEmpty() && text.back().isSpace()) {
        text.chop(1);
    }
    return text;
}

std::vector<FittedLine> layOut(const QString& text, const QFont& font, double width_px,
                               QTextOption::WrapMode wrap, QPaintDevice* device) {
    QString laid = text;
    // QTextLayout breaks at a line separator but not at '\n', so this makes each written line
    // start a new laid-out line.
    laid.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(laid, font, device);
    QTextOption option;
    option.setWrapMode(wrap);
    layout.setTextOption(option);
    std::vector<FittedLine> lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width_px);
        lines.push_back({withoutTrailingSpace(laid.mid(line.textStart(), line.textLength())),
                         line.naturalTextWidth(), line.ascent(), line.height()});
    }
    layout.endLayout();
    return lines;
}

// With no wrapping the text stays on one line, and that line's natural width is the width of the
// whole text.
FittedLine measured(const QString& text, const QFont& font, QPaintDevice* device) {
    return layOut(text, font, 0.0, QTextOption::NoWrap, device).front();
}

double heightOf(const std::vector<FittedLine>& lines) {
    double height_px = 0.0;
    for (const FittedLine& line : lines) {
        height_px += line.height_px;
    }
    return height_px;
}

bool fits(const std::vector<FittedLine>& lines, QSizeF box_px) {
    return heightOf(lines) <= box_px.height() + FitSlackPx &&
           std::all_of(lines.begin(), lines.end(), [&](const FittedLine& line) {
               return line.width_px <= box_px.width() + FitSlackPx;
           });
}

// The longest start of `text`, ended at a whole character, that fits `width_px` with the cut
// mark after it.
FittedLine cutToWidth(const QString& text, const QFont& font, double width_px,
                      QPaintDevice* device) {
    // Holds 0 and every grapheme boundary, so a cut never splits a character made of several code
    // units.
    std::vector<qsizetype> ends{0};
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype end = characters.toNextBoundary(); end > 0; end = characters.toNextBoundary()) {
        ends.push_back(end);
    }
    const auto shown = [&](std::size_t index) {
        return measured(withoutTrailingSpace(text.left(ends[index])) + QChar(CutMark), font,
                        device);
    };
    // Finds the largest index whose text plus mark fits, assuming width grows with length; middle
    // rounds up so low always moves. For example, "Lens" has ends 0 to 4: at middle 2, "Le…" fits
    // and low becomes 2; at middle 3, "Len…" does not fit and high becomes 2.
    std::size_t low = 0;
    std::size_t high = ends.size() - 1;
    while (low < high) {
        const std::size_t middle = (low + high + 1) / 2;
        if (shown(middle).width_px <= width_px + FitSlackPx) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    FittedLine line = shown(low);
    if (line.width_px > width_px + FitSlackPx) {
        line.text.clear(); // a box narrower than the mark shows nothing
        line.width_px = 0.0;
    }
    return line;
}

} // namespace

FittedText FitText(const QString& text, const QFont& font, QSizeF box_px, bool wrap,
                   QPaintDevice* device) {
    FittedText fitted{font, {}, false};
    const double own_pt = font.pointSizeF();
    // A font already below LegibleMinimumPt keeps its own size. For example, at 10 pt the sizes
    // tried are 10, 9.75, … 6.0, seventeen per wrap mode, while at 5 pt only 5 is tried.
    const double lowest_pt = std::min(own_pt, LegibleMinimumPt);
    // Whole words first; a text that does not fit even so fills its lines to the end.
    const std::vector<QTextOption::WrapMode> modes =
        wrap ? std::vector{QTextOption::WrapAtWordBoundaryOrAnywhere, QTextOption::WrapAnywhere}
             : std::vector{QTextOption::NoWrap};
    // Every size is tried in one mode before the next mode starts, so word wrapping at 6 pt wins
    // over wrapping anywhere at 10 pt.
    for (const QTextOption::WrapMode mode : modes) {
        for (double size_pt = own_pt;; size_pt = std::max(lowest_pt, size_pt - FitStepPt)) {
            fitted.font.setPointSizeF(size_pt);
            fitted.lines = layOut(text, fitted.font, box_px.width(), mode, device);
            if (fits(fitted.lines, box_px)) {
                return fitted;
            }
            // The step stops at lowest_pt, so this ends the loop once the smallest size has
            // failed.
            if (size_pt <= lowest_pt) {
                break;
            }
        }
    }
    // At this point lines holds the layout at the smallest size in the last mode.
    fitted.cut = true;
    std::vector<FittedLine> shown;
    for (const FittedLine& line : fitted.lines) {
        shown.push_back(line.width_px <= box_px.width() + FitSlackPx
                            ? line
                            : cutToWidth(line.text, fitted.font, box_px.width(), device));
    }
    // Lines below the box are left out and the last one shown says so; its mark may make it a
    // little higher, so the height is checked again.
    while (!shown.empty() && heightOf(shown) > box_px.height() + FitSlackPx) {
        shown.pop_back();
        if (!shown.empty() && !shown.back().text.endsWith(QChar(CutMark))) {
            shown.back() = cutToWidth(shown.back().text, fitted.font, box_px.width(), device);
        }
    }
    fitted.lines = std::move(shown);
    return fitted;
}

} // namespace korvane
