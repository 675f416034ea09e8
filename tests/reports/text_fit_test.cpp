/*
 * Checks FitText, which fits a text into a pixel box on a given paint device. It keeps the font's
 * own size when the text fits, shrinks it down to LegibleMinimumPt, wraps when asked, and cuts the
 * text with CutMark when even the smallest size fails. Each case checks the chosen size and the
 * cut flag, that every line fits the width and all lines fit the height, and that the shown lines
 * are the start of the text.
 */
#include "reports/text_fit.h"

#include <QImage>

#include <gtest/gtest.h>

namespace korvane {
namespace {

// Millimetres convert to device pixels at 300 / 25.4, about 11.81 px per mm.
constexpr int Dpi = 300;
constexpr double PxPerMm = Dpi / 25.4;
// Half a pixel of tolerance for rounding in the measured widths and heights.
constexpr double SlackPx = 0.5;

// The size the case expects: the font's own 10 pt, strictly between LegibleMinimumPt and 10 pt, or
// exactly LegibleMinimumPt.
enum class Size { Own, Smaller, Smallest };

struct FitCase {
    const char* name;
    QString text;
    double width_mm;
    double height_mm;
    // wrap lets FitText break the text over several lines; cut says whether the text must end cut
    // short.
    bool wrap;
    Size size;
    bool cut;
};

void PrintTo(const FitCase& c, std::ostream* out) {
    *out << c.name;
}

QString repeated(const QString& piece, int times) {
    QString text;
    for (int i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

class FitTextCases : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitTextCases, KeepsTheStartOfTheTextInsideItsBox) {
    const FitCase& c = GetParam();
    // The image serves only as the paint device. About 11811 dots per metre make fonts measure at
    // 300 dpi.
    QImage device(10, 10, QImage::Format_RGB32);
    device.setDotsPerMeterX(qRound(PxPerMm * 1000));
    device.setDotsPerMeterY(qRound(PxPerMm * 1000));
    // 10 pt is the own size that Size::Own expects.
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(10.0);
    // For example, a 40 x 5 mm box is about 472 x 59 px.
    const QSizeF box_px(c.width_mm * PxPerMm, c.height_mm * PxPerMm);

    const FittedText fitted = FitText(c.text, font, box_px, c.wrap, &device);

    const double size_pt = fitted.font.pointSizeF();
    switch (c.size) {
    case Size::Own:
        EXPECT_EQ(size_pt, 10.0);
        break;
    case Size::Smaller:
        EXPECT_LT(size_pt, 10.0);
        EXPECT_GT(size_pt, LegibleMinimumPt);
        break;
    case Size::Smallest:
        EXPECT_EQ(size_pt, LegibleMinimumPt);
        break;
    }
    EXPECT_EQ(fitted.cut, c.cut);
    ASSERT_FALSE(fitted.lines.empty());
    double height_px = 0.0;
    QString shown;
    for (const FittedLine& line : fitted.lines) {
        EXPECT_LE(line.width_px, box_px.width() + SlackPx) << line.text.toStdString();
        height_px += line.height_px;
        shown += line.text;
    }
    EXPECT_LE(height_px, box_px.height() + SlackPx);
    // With wrapping, every line but the last must reach to within one em of the box's width, so no
    // room was left unused before the cut. At 10 pt an em is 10 / 72 x 300, about 41.7 px.
    if (c.wrap && c.cut) {
        // Cut only once every line is used to its end, within a letter.
        const double em_px = size_pt / 72.0 * Dpi;
        for (std::size_t line = 0; line + 1 < fitted.lines.size(); ++line) {
            EXPECT_GE(fitted.lines[line].width_px, box_px.width() - em_px)
                << fitted.lines[line].text.toStdString();
        }
    }
    // The cut mark is the last character shown exactly when the text was cut, and it is dropped
    // before comparing with the text.
    EXPECT_EQ(shown.endsWith(QChar(CutMark)), c.cut) << shown.toStdString();
    if (c.cut) {
        shown.chop(1);
    }
    // The text shown is the text's start, less the blanks and line ends where it was broken.
    QString whole = c.text;
    whole.remove(QLatin1Char(' ')).remove(QLatin1Char('\n'));
    shown.remove(QLatin1Char(' '));
    EXPECT_TRUE(whole.startsWith(shown)) << shown.toStdString();
    // An uncut text must be shown whole, and a cut one only in part.
    EXPECT_EQ(shown == whole, !c.cut);
}

// UnbrokenWordWraps has no blanks, so wrapping must break inside the word and still keep 10 pt.
// ColumnTooLongIsCut does not wrap, but its line ends still give it about 31 lines for a 30 mm
// box. ChineseWraps likewise has no blanks to break at.
INSTANTIATE_TEST_SUITE_P(
    Cases, FitTextCases,
    ::testing::Values(
        FitCase{"Fits", QStringLiteral("Camera gain"), 40, 5, false, Size::Own, false},
        FitCase{"TooWideIsSmaller", QStringLiteral("Target position and more"), 35, 5, false,
                Size::Smaller, false},
        FitCase{"FarTooWideIsCut", repeated(QStringLiteral("forty metres "), 10), 40, 5, false,
                Size::Smallest, true},
        FitCase{"WrapsSmallerToFitItsLines", repeated(QStringLiteral("spring series "), 12), 60, 12,
                true, Size::Smaller, false},
        FitCase{"UnbrokenWordWraps", repeated(QStringLiteral("Objektivpruefung_"), 8), 50, 30, true,
                Size::Own, false},
        FitCase{"TooManyWrappedLinesAreCut", repeated(QStringLiteral("Objektivpruefung_"), 40), 50,
                6, true, Size::Smallest, true},
        FitCase{"PathWithAShortFirstWordIsCut",
                QStringLiteral("/srv/") + repeated(QStringLiteral("Objektivpruefung_"), 40), 50, 6,
                true, Size::Smallest, true},
        FitCase{"ColumnTooLongIsCut", repeated(QStringLiteral("-1000000000000 mm\n"), 30) + "end",
                40, 30, false, Size::Smallest, true},
        FitCase{"ChineseWraps", repeated(QStringLiteral("变形宽银幕镜头后焦距检测记录"), 8), 60, 6,
                true, Size::Smallest, true}),
    [](const ::testing::TestParamInfo<FitCase>& info) { return info.param.name; });

} // namespace
} // namespace korvane
