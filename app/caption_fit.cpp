/*
 * Finds the largest point size, and the least condensing, at which a button caption fits its box.
 * Candidates lists the line splits to try, and Fits checks one split against a font's metrics.
 * FitCaption walks the sizes downward and, at each size, the stretches from widest to narrowest,
 * and returns the first split that fits. If nothing fits, it elides the caption onto one line at
 * the smallest size.
 */
#include "app/caption_fit.h"

#include <QFontMetrics>

#include <algorithm>
#include <array>

namespace korvane {

namespace {

// The widths a caption is tried at, widest first.
constexpr std::array<int, 3> CaptionStretches{QFont::Unstretched, QFont::SemiCondensed,
                                              QFont::Condensed};

// The ways to set the caption: whole, then every split into two lines.
std::vector<QStringList> Candidates(const QString& caption) {
    const QString text = caption.trimmed();
    std::vector<QStringList> candidates;
    // A caption with its own line breaks is set only as written; no other split is tried.
    if (text.contains(QLatin1Char('\n'))) {
        candidates.push_back(text.split(QLatin1Char('\n')));
        return candidates;
    }
    candidates.push_back({text});
    const bool has_spaces = text.contains(QLatin1Char(' '));
    for (qsizetype cut = 1; cut < text.size(); ++cut) {
        // With spaces, only a space is a cut point, and trimming drops that space from both
        // halves. For example, "Zoom in" gives {"Zoom in"} and {"Zoom", "in"}.
        if (has_spaces && text[cut] != QLatin1Char(' ')) {
            continue;
        }
        // Without spaces only a text in Chinese characters is cut, never a word or a number.
        if (!has_spaces && text[cut].script() != QChar::Script_Han &&
            text[cut - 1].script() != QChar::Script_Han) {
            continue;
        }
        candidates.push_back({text.left(cut).trimmed(), text.mid(cut).trimmed()});
    }
    return candidates;
}

bool Fits(const QStringList& lines, const QFontMetrics& metrics, QSize box) {
    // Each line takes one font height, so two lines need twice the height.
    if (lines.size() * metrics.height() > box.height()) {
        return false;
    }
    return std::all_of(lines.begin(), lines.end(), [&](const QString& line) {
        return metrics.horizontalAdvance(line) <= box.width();
    });
}

} // namespace

CaptionLayout FitCaption(const QString& caption, const QFont& font, QSize box) {
    const std::vector<QStringList> candidates = Candidates(caption);
    // A font below the minimum still starts at the minimum, as does one sized in pixels, whose
    // pointSize() is -1. This means the loop always runs at least once.
    const int largest = std::max(font.pointSize(), SmallestCaptionPointSize);
    QFont sized = font;
    for (int point_size = largest; point_size >= SmallestCaptionPointSize; --point_size) {
        sized.setPointSize(point_size);
        for (int stretch : CaptionStretches) {
            sized.setStretch(stretch);
            const QFontMetrics metrics(sized);
            for (const QStringList& lines : candidates) {
                if (Fits(lines, metrics, box)) {
                    return {point_size, lines, true, stretch};
                }
            }
        }
    }
    // The fallback joins written line breaks with spaces so the elided text fits on one line. Its
    // stretch stays at the default, Unstretched.
    sized.setStretch(QFont::Unstretched);
    sized.setPointSize(SmallestCaptionPointSize);
    const QFontMetrics metrics(sized);
    return {SmallestCaptionPointSize,
            {metrics.elidedText(caption.trimmed().replace(QLatin1Char('\n'), QLatin1Char(' ')),
                                Qt::ElideRight, box.width())},
            false};
}

} // namespace korvane
