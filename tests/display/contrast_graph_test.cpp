/*
 * Checks the contrast graph from its scale up to whole pictures. GraphScaleY turns height and gain
 * into pixels per contrast unit, and ReadoutsOf rounds contrasts into those pixels.
 * DrawContrastGraph uses the same scale for bars or the sample history, peak and reference lines,
 * frame, grid and gain caption. GainStripGain and AutomaticGraphGain choose gains, and
 * ContrastGraphPainter must give the same picture as a fresh DrawContrastGraph. Most checks
 * compare colours on rows derived from the scale, so changing the scale or base line shifts every
 * expected row.
 */
#include "display/contrast_graph.h"

#include "display/focus_scale.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>

namespace korvane {
namespace {

// Words drawn under the bars and beside the peak lines; the fifth is left empty.
const ContrastGraphWords words{QStringLiteral("H contrast"), QStringLiteral("V contrast"),
                               QStringLiteral("Δ"), QStringLiteral("TOP"), QString()};

const QColor Red(0xFF, 0x00, 0x00);
const QColor Yellow(0xFF, 0xFF, 0x00);
const QColor Aqua(0x00, 0xFF, 0xFF);
const QColor White(0xFF, 0xFF, 0xFF);
const QColor Black(0x00, 0x00, 0x00);
const QColor Grid(100, 100, 100);

// Default state with only the gain set, so everything else the graph reads is zero, false or
// empty.
KorvaneState graphState(int GraphGain = 1) {
    KorvaneState state;
    state.SetupSettings.GraphGain = GraphGain;
    return state;
}

// Counts pixels of exactly this colour on row y, both ends included; pixels of any other shade are
// not counted.
int countInRow(const QImage& image, int y, int from_x, int to_x, QColor colour) {
    int count = 0;
    for (int x = from_x; x <= to_x; ++x) {
        count += image.pixelColor(x, y) == colour ? 1 : 0;
    }
    return count;
}

int countInColumn(const QImage& image, int x, QColor colour) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        count += image.pixelColor(x, y) == colour ? 1 : 0;
    }
    return count;
}

// Longest unbroken stretch of the colour on the row. A result of 1 means single dots and 3 or more
// means dashes, which is how the peak and reference lines are told apart.
int longestRun(const QImage& image, int y, int from_x, int to_x, QColor colour) {
    int longest = 0;
    int run = 0;
    for (int x = from_x; x <= to_x; ++x) {
        run = image.pixelColor(x, y) == colour ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

// The text, and nothing else of its colour, fills its box: top-left corner at the point.
void expectTextAt(const QImage& drawing, QPoint at, const QString& text, const QFont& font,
                  QColor colour) {
    QImage expected(drawing.size(), QImage::Format_RGB32);
    expected.fill(Qt::black);
    QPainter painter(&expected);
    painter.setFont(font);
    painter.setPen(colour);
    // The baseline sits one ascent below the point, so the point is the text's top-left corner.
    painter.drawText(at.x(), at.y() + painter.fontMetrics().ascent(), text);
    const QFontMetrics metrics(font);
    painter.end();
    // The box is two pixels wider than the text's advance and is clipped to the drawing, so a
    // label near an edge still compares.
    const QRect box =
        QRect(at, QSize(metrics.horizontalAdvance(text) + 2, metrics.height())) & drawing.rect();
    int differing = 0;
    int inked = 0;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            // Only whether a pixel has the colour counts, so grid or other colours inside the box
            // do not fail the check.
            const bool drawn = drawing.pixelColor(x, y) == colour;
            differing += drawn != (expected.pixelColor(x, y) == colour) ? 1 : 0;
            inked += drawn ? 1 : 0;
        }
    }
    EXPECT_EQ(differing, 0) << text.toStdString() << " at " << at.x() << "," << at.y();
    EXPECT_GT(inked, 0) << text.toStdString();
}

// Bold focus scale font used for the level labels; the reference height is drawn at point size 7.
QFont boldFont(int point_size = 0) {
    QFont font = FocusScaleFont(point_size);
    font.setBold(true);
    return font;
}

struct ScaleCase {
    int height;
    int gain;
    double expected;
};

class ScaleY : public ::testing::TestWithParam<ScaleCase> {};

// The scale is (height − 74) × gain / 256. For example 536 − 74 = 462 and 462 / 256 = 1.8046875,
// while 330 − 74 = 256 makes the scale equal the gain.
TEST_P(ScaleY, IsTheGainedHeightOver256) {
    const ScaleCase c = GetParam();
    EXPECT_DOUBLE_EQ(GraphScaleY(c.height, c.gain), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Graph, ScaleY,
                         ::testing::Values(ScaleCase{536, 1, 1.8046875},
                                           ScaleCase{536, 25, 45.1171875}, ScaleCase{330, 2, 2.0},
                                           // A quotient below 1 keeps its fraction.
                                           ScaleCase{75, 1, 0.00390625}));

struct ReadoutCase {
    double ScaleY;
    double ContrastH;
    double ContrastV;
    ContrastReadouts expected;
};

class Readouts : public ::testing::TestWithParam<ReadoutCase> {};

// h and v are each contrast times the scale, rounded. The difference is rounded from |H − V| ×
// scale, not taken from h − v: with scale 0.5, H 5 and V 7 give h 2 and v 4 but difference 1.
TEST_P(Readouts, AreRoundedGraphPixels) {
    const ReadoutCase c = GetParam();
    MetingRecord Meting;
    Meting.ContrastH = c.ContrastH;
    Meting.ContrastV = c.ContrastV;
    const ContrastReadouts readouts = ReadoutsOf(Meting, c.ScaleY);
    EXPECT_EQ(readouts.h, c.expected.h);
    EXPECT_EQ(readouts.v, c.expected.v);
    EXPECT_EQ(readouts.difference, c.expected.difference);
}

INSTANTIATE_TEST_SUITE_P(Graph, Readouts,
                         ::testing::Values(ReadoutCase{1.8046875, 10, 0, {18, 0, 18}},
                                           ReadoutCase{1.8046875, 10, 30, {18, 54, 36}},
                                           // Halves go to the even neighbour.
                                           ReadoutCase{0.5, 5, 7, {2, 4, 1}},
                                           ReadoutCase{0.5, 9, 2, {4, 1, 4}}));

struct BarCase {
    QSize size;
    int gain;
    double ContrastH;
    double ContrastV;
    QColor colour;
    int x1;
    int x2;
    int h;
};

class Bar : public ::testing::TestWithParam<BarCase> {};

// Each bar rises from the bottom margin to its rounded pixel height. Red holds H, yellow V and
// aqua the difference, whichever contrast is larger.
TEST_P(Bar, StandsItsValueHighOnItsBase) {
    const BarCase c = GetParam();
    KorvaneState state = graphState(c.gain);
    state.Meting.ContrastH = c.ContrastH;
    state.Meting.ContrastV = c.ContrastV;
    const QImage image = DrawContrastGraph(state, true, words, c.size);
    ASSERT_EQ(image.size(), c.size);

    // Red bar with H 10 at gain 1: 536 − 59 − 18 = 459.
    const int top = c.size.height() - 59 - c.h;
    const int middle_x = (c.x1 + c.x2) / 2;
    const int middle_y = top + c.h / 2;
    // The outline is two pixels wide inside the corners, right and bottom edges left out.
    EXPECT_EQ(countInRow(image, top, 0, c.size.width() - 1, c.colour), c.x2 - c.x1);
    EXPECT_EQ(countInRow(image, top - 1, 0, c.size.width() - 1, c.colour), 0);
    EXPECT_EQ(image.pixelColor(middle_x, top + 1), c.colour);
    EXPECT_EQ(image.pixelColor(middle_x, top + 2), Black);
    // Columns x1 and x2 − 1 hold the colour for the whole height, and the columns outside them
    // hold none, so the bar spans exactly x1 to x2 − 1.
    EXPECT_EQ(countInColumn(image, c.x1, c.colour), c.h);
    EXPECT_EQ(countInColumn(image, c.x2 - 1, c.colour), c.h);
    EXPECT_EQ(countInColumn(image, c.x1 - 1, c.colour), 0);
    EXPECT_EQ(countInColumn(image, c.x2, c.colour), 0);
    EXPECT_EQ(image.pixelColor(c.x1 + 1, middle_y), c.colour);
    EXPECT_EQ(image.pixelColor(c.x1 + 2, middle_y), Black);
    EXPECT_EQ(image.pixelColor(c.x2 - 3, middle_y), Black);
}

// Bars stand at x 35–95 (red), 115–175 (yellow) and 195–255 (aqua). The two aqua cases swap H and
// V and expect the same 36-pixel bar.
INSTANTIATE_TEST_SUITE_P(
    Graph, Bar,
    ::testing::Values(BarCase{ContrastGraphSize, 1, 10, 0, Red, 35, 95, 18},
                      BarCase{ContrastGraphSize, 1, 10, 30, Yellow, 115, 175, 54},
                      BarCase{ContrastGraphSize, 1, 10, 30, Aqua, 195, 255, 36},
                      BarCase{ContrastGraphSize, 1, 30, 10, Aqua, 195, 255, 36},
                      // A smaller graph scales by its own height: 326 x 2 / 256 x 10 = 25.47.
                      BarCase{QSize(300, 400), 2, 10, 0, Red, 35, 95, 25}));

class Mode : public ::testing::TestWithParam<bool> {};

// Bar mode draws only bars and history mode only sample lines, so each mode's rows are empty in
// the other. The history line spans x 27 to 327, which is 301 pixels.
TEST_P(Mode, DrawsEitherBarsOrHistory) {
    const bool TypeGraph = GetParam();
    KorvaneState state = graphState();
    state.Meting.ContrastH = 10; // red bar top at row 459
    state.Meting.ContrastV = 20; // yellow bar top at row 441
    for (MeetSample& sample : state.MeetWaarden) {
        sample = {30, 60, 0}; // red line at row 422, yellow at row 368
    }
    const QImage image = DrawContrastGraph(state, TypeGraph, words);
    EXPECT_EQ(countInRow(image, 459, 0, 367, Red), TypeGraph ? 60 : 0);
    EXPECT_EQ(countInRow(image, 441, 0, 367, Yellow), TypeGraph ? 60 : 0);
    EXPECT_EQ(countInRow(image, 422, 27, 327, Red), TypeGraph ? 0 : 301);
    EXPECT_EQ(countInRow(image, 368, 27, 327, Yellow), TypeGraph ? 0 : 301);
}

INSTANTIATE_TEST_SUITE_P(Graph, Mode, ::testing::Bool());

// With every sample zero both lines run along row height − 60. Yellow fills x 28 to 327, and no
// red is left anywhere on the row.
TEST(History, AllZeroLiesOnTheBaseLine) {
    const QImage image = DrawContrastGraph(graphState(), false, words);
    const int base = ContrastGraphSize.height() - 60;
    // The yellow line goes on last and covers the red one.
    EXPECT_EQ(countInRow(image, base, 28, 327, Yellow), 300);
    EXPECT_EQ(countInRow(image, base, 0, 367, Red), 0);
    EXPECT_EQ(countInRow(image, base - 1, 0, 367, Yellow), 0);
}

struct SampleCase {
    int index;
    std::size_t component;
    QColor colour;
    int x;
};

class HistorySample : public ::testing::TestWithParam<SampleCase> {};

TEST_P(HistorySample, StandsAtItsPlaceOldestLeft) {
    const SampleCase c = GetParam();
    KorvaneState state = graphState();
    state.MeetWaarden[c.index][c.component] = 50; // 90 pixels above the base line
    const QImage image = DrawContrastGraph(state, false, words);
    const int row = ContrastGraphSize.height() - 60 - 90;
    EXPECT_EQ(image.pixelColor(c.x, row), c.colour);
    EXPECT_EQ(countInRow(image, row - 1, 0, 367, c.colour), 0);
    // A lone sample makes a narrow spike: its own pixel reaches the peak row, but pixels two
    // columns away do not.
    EXPECT_NE(image.pixelColor(c.x + 2, row), c.colour);
    EXPECT_NE(image.pixelColor(c.x - 2, row), c.colour);
}

INSTANTIATE_TEST_SUITE_P(Graph, HistorySample,
                         ::testing::Values(SampleCase{1, 0, Red, 28}, SampleCase{150, 0, Red, 177},
                                           SampleCase{300, 0, Red, 327},
                                           SampleCase{1, 1, Yellow, 28},
                                           SampleCase{300, 1, Yellow, 327}));

// The line starts at x 27 at the oldest sample's height. With sample 1 at 50, the peak row
// therefore has two red pixels, at x 27 and x 28.
TEST(History, StartsAtTheOldestSampleLeftOfIt) {
    KorvaneState state = graphState();
    state.MeetWaarden[1][0] = 50;
    const QImage image = DrawContrastGraph(state, false, words);
    EXPECT_EQ(countInRow(image, ContrastGraphSize.height() - 150, 0, 367, Red), 2);
    EXPECT_EQ(image.pixelColor(27, ContrastGraphSize.height() - 150), Red);
}

struct LevelCase {
    bool MaxLine;
    bool SetRef;
    bool peaks;
    bool reference;
};

class LevelLines : public ::testing::TestWithParam<LevelCase> {};

// Peaks show only with MaxLine set and SetRef clear. SetRef shows the reference lines and hides
// the peaks even when MaxLine is set, as the last case shows.
TEST_P(LevelLines, ShowPeaksOrTheReferenceNeverBoth) {
    const LevelCase c = GetParam();
    KorvaneState state = graphState();
    state.SetupSettings.MaxLine = c.MaxLine;
    state.SetupSettings.SetRef = c.SetRef;
    state.Meting.HoogsteH = 150;      // 271 pixels: row 204
    state.Meting.HoogsteV = 120;      // 217 pixels: row 258
    state.Meting.RefHighValueH = 100; // 180 pixels: row 295
    state.Meting.RefHighValueV = 50;  // 90 pixels: row 385
    const QImage image = DrawContrastGraph(state, true, words);

    struct Level {
        QColor colour;
        int peak_h;
        int reference_h;
    };
    for (const Level& level : {Level{Red, 271, 180}, Level{Yellow, 217, 90}}) {
        SCOPED_TRACE(level.colour.name().toStdString());
        // Level rows count from 536 − 61, one row above the base line. For example 150 × 1.8046875
        // = 270.7 rounds to 271, and 536 − 61 − 271 = 204.
        const int peak_row = 536 - 61 - level.peak_h;
        const int reference_row = 536 - 61 - level.reference_h;
        if (c.peaks) {
            // Dotted from x 50 to 330, "TOP" right of it.
            const int dots = countInRow(image, peak_row, 0, 333, level.colour);
            // The dots are single pixels (longest run 1), and a count between 50 and 200 shows the
            // line is broken yet spread across its span.
            EXPECT_GT(dots, 50);
            EXPECT_LT(dots, 200);
            EXPECT_EQ(image.pixelColor(50, peak_row), level.colour);
            EXPECT_EQ(longestRun(image, peak_row, 0, 333, level.colour), 1);
            EXPECT_EQ(countInRow(image, peak_row, 0, 49, level.colour), 0);
            expectTextAt(image, QPoint(335, peak_row - 5), QStringLiteral("TOP"), boldFont(),
                         level.colour);
        } else {
            EXPECT_EQ(countInRow(image, peak_row, 0, 367, level.colour), 0);
        }
        if (c.reference) {
            // Dashed from x 50 to 330, the height in pixels at the left.
            const int dashes = countInRow(image, reference_row, 50, 330, level.colour);
            // A solid line from 50 to 330 would give 281 pixels. Fewer than that but more than
            // half, with runs of at least 3, means dashes.
            EXPECT_GT(dashes, 140);
            EXPECT_LT(dashes, 281);
            EXPECT_GE(longestRun(image, reference_row, 50, 330, level.colour), 3);
            EXPECT_EQ(countInRow(image, reference_row, 331, 367, level.colour), 0);
            // The label is the pixel height itself, such as "180" for H, drawn in bold at point
            // size 7 at the far left.
            expectTextAt(image, QPoint(1, reference_row - 5), QString::number(level.reference_h),
                         boldFont(7), level.colour);
        } else {
            EXPECT_EQ(countInRow(image, reference_row, 0, 367, level.colour), 0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Graph, LevelLines,
                         ::testing::Values(LevelCase{false, false, false, false},
                                           LevelCase{true, false, true, false},
                                           LevelCase{false, true, false, true},
                                           LevelCase{true, true, false, true}));

// A translation's word is drawn as it is written, never read as markup.
TEST(LevelLines, DrawTheirWordAsPlainText) {
    KorvaneState state = graphState();
    state.SetupSettings.MaxLine = true;
    state.Meting.HoogsteH = 150; // row 204
    ContrastGraphWords marked = words;
    // Tags would vanish if read as rich text, so matching every character shows they are drawn
    // literally.
    marked.top = QStringLiteral("<b>T</b>");
    const QImage image = DrawContrastGraph(state, true, marked);
    expectTextAt(image, QPoint(335, 204 - 5), marked.top, boldFont(), Red);
}

class Frame : public ::testing::TestWithParam<QSize> {};

TEST_P(Frame, HasAxesLabelsAndGrid) {
    const QSize size = GetParam();
    const QImage image = DrawContrastGraph(graphState(), true, words, size);
    ASSERT_EQ(image.size(), size);
    const int Hoogte = size.height();
    const int base = Hoogte - 60;

    // The y axis runs in column 25 from row 10 to just above the base; the x axis runs along the
    // base to width − 11.
    EXPECT_EQ(image.pixelColor(25, 10), White);
    EXPECT_EQ(image.pixelColor(25, base - 1), White);
    EXPECT_EQ(image.pixelColor(25, 5), Black);
    EXPECT_EQ(image.pixelColor(size.width() - 11, base), White);
    EXPECT_EQ(image.pixelColor(size.width() - 5, base), Black);
    // Six grid rows sit 75 pixels apart above the base, with none beyond the sixth. At 600 rows
    // they fall at 465, 390 and so on down to 90.
    for (int k = 1; k <= 6; ++k) {
        const int row = base - 75 * k;
        SCOPED_TRACE(row);
        const int grid = countInRow(image, row, 0, size.width() - 1, Grid);
        // Dash-dot-dot: broken, and only between the axis and 50 pixels short of the right.
        EXPECT_GT(grid, (size.width() - 75) / 3);
        EXPECT_LT(grid, size.width() - 75);
        EXPECT_EQ(countInRow(image, row, size.width() - 49, size.width() - 1, Grid), 0);
        EXPECT_EQ(countInRow(image, row, 0, 24, Grid), 0);
    }
    EXPECT_EQ(countInRow(image, base - 75 * 6 - 1, 0, size.width() - 1, Grid), 0);

    expectTextAt(image, QPoint(43, Hoogte - 20), words.h_contrast, FocusScaleFont(), White);
    expectTextAt(image, QPoint(123, Hoogte - 20), words.v_contrast, FocusScaleFont(), White);
    expectTextAt(image, QPoint(225, Hoogte - 20), words.delta, FocusScaleFont(), White);
}

INSTANTIATE_TEST_SUITE_P(Graph, Frame, ::testing::Values(ContrastGraphSize, QSize(500, 600)));

struct CaptionCase {
    bool ChangeGraphGain;
    int GraphGain;
};

class GainCaption : public ::testing::TestWithParam<CaptionCase> {};

// The caption "Graph Gain: " plus the gain sits at (140, 10). While the strip is let go, rows 10
// to 24 right of x 99 hold no white, a range that leaves out the axis in column 25.
TEST_P(GainCaption, ShowsOnlyWhileTheStripIsHeld) {
    const CaptionCase c = GetParam();
    KorvaneState state = graphState(c.GraphGain);
    state.ChangeGraphGain = c.ChangeGraphGain;
    const QImage image = DrawContrastGraph(state, true, words);
    const QString caption = QStringLiteral("Graph Gain: ") + QString::number(c.GraphGain);
    if (c.ChangeGraphGain) {
        expectTextAt(image, QPoint(140, 10), caption, FocusScaleFont(), White);
    } else {
        for (int y = 10; y < 25; ++y) {
            EXPECT_EQ(countInRow(image, y, 100, 367, White), 0) << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Graph, GainCaption,
                         ::testing::Values(CaptionCase{true, 7}, CaptionCase{true, 25},
                                           CaptionCase{false, 7}));

struct StripCase {
    int X;
    int Y;
    int gain;
};

class GainStrip : public ::testing::TestWithParam<StripCase> {};

// Clicks inside x 0–49 and y 11–474 give a gain: 30 at the top row and 5 at the bottom row. One
// step outside either range, on each side tested, gives 0.
TEST_P(GainStrip, GivesTheGainAtTheClick) {
    const StripCase c = GetParam();
    EXPECT_EQ(GainStripGain(c.X, c.Y), c.gain);
}

INSTANTIATE_TEST_SUITE_P(Graph, GainStrip,
                         ::testing::Values(StripCase{0, 11, 30}, StripCase{49, 474, 5},
                                           StripCase{20, 200, 20}, StripCase{0, 10, 0},
                                           StripCase{0, 475, 0}, StripCase{50, 200, 0}));

struct AutomaticCase {
    int height;
    double ContrastH;
    double ContrastV;
    int FocusScaleAvarage;
    int gain;
};

class AutomaticGain : public ::testing::TestWithParam<AutomaticCase> {};

// The result is the first gain from 1 up whose rounded bar passes FocusScaleAvarage, with H
// counted at half, or 25 when none does. At 536 rows, V 10 gives 18 pixels at gain 1 and 36 at
// gain 2, so targets 25 and 18 both give 2 and target 17 gives 1.
TEST_P(AutomaticGain, IsTheFirstGainAboveTheTarget) {
    const AutomaticCase c = GetParam();
    KorvaneState state = graphState(9);
    state.Meting.ContrastH = c.ContrastH;
    state.Meting.ContrastV = c.ContrastV;
    state.FocusScaleAvarage = c.FocusScaleAvarage;
    EXPECT_EQ(AutomaticGraphGain(state, c.height), c.gain);
}

// At 330 rows the scale equals the gain, so V 10 gives 10, 20 and 30 pixels and target 25 is first
// passed at gain 3.
INSTANTIATE_TEST_SUITE_P(
    Graph, AutomaticGain,
    ::testing::Values(AutomaticCase{536, 0, 0, 25, 25}, AutomaticCase{536, 0, 10, 25, 2},
                      // H counts half: 9, 18, 27 pixels for gains 1 to 3.
                      AutomaticCase{536, 10, 0, 25, 3},
                      // Reaching the target is not enough; it must be passed.
                      AutomaticCase{536, 0, 10, 18, 2}, AutomaticCase{536, 0, 10, 17, 1},
                      AutomaticCase{330, 0, 10, 25, 3}, AutomaticCase{536, 0, 10, 100000, 25}));

// The display tick's painter keeps the graph's background between pictures: after each change
// of what the graph shows, its picture is the one drawn whole.
struct RedrawStep {
    const char* change;
    // Changes the state, mode, words or size in place; each change carries over to every later
    // step.
    void (*apply)(KorvaneState& state, bool& TypeGraph, ContrastGraphWords& shown, QSize& size);
};

// Order matters: the caption appears, changes and vanishes, then the language, size and mode
// change. Each picture is therefore drawn over a different one before it.
const RedrawStep RedrawSteps[] = {
    {"the first picture", [](KorvaneState&, bool&, ContrastGraphWords&, QSize&) {}},
    {"new samples and peaks",
     [](KorvaneState& state, bool&, ContrastGraphWords&, QSize&) {
         // Every seventh sample is set, with values varying by index, so both history lines move
         // across the whole width.
         for (int i = MeetWaardenArray::first_index; i <= MeetWaardenArray::last_index; i += 7) {
             state.MeetWaarden[i] = {10.0 + i % 40, 30.0 - i % 25, 0.0};
         }
         state.Meting.HoogsteH = 49;
         state.Meting.HoogsteV = 30;
     }},
    {"the gain strip held",
     [](KorvaneState& state, bool&, ContrastGraphWords&, QSize&) {
         state.ChangeGraphGain = true;
         state.SetupSettings.GraphGain = 7;
     }},
    {"another gain while held", [](KorvaneState& state, bool&, ContrastGraphWords&,
                                   QSize&) { state.SetupSettings.GraphGain = 9; }},
    {"the strip let go", [](KorvaneState& state, bool&, ContrastGraphWords&,
                            QSize&) { state.ChangeGraphGain = false; }},
    {"another language",
     [](KorvaneState&, bool&, ContrastGraphWords& shown, QSize&) {
         shown.h_contrast = QStringLiteral("Contraste H");
         shown.v_contrast = QStringLiteral("Contraste V");
         shown.top = QStringLiteral("MAX");
     }},
    {"another size",
     [](KorvaneState&, bool&, ContrastGraphWords&, QSize& size) { size = QSize(500, 600); }},
    {"bars with the reference",
     [](KorvaneState& state, bool& TypeGraph, ContrastGraphWords&, QSize&) {
         TypeGraph = true;
         state.Meting.ContrastH = 31;
         state.Meting.ContrastV = 12;
         state.SetupSettings.SetRef = true;
         state.Meting.RefHighValueH = 40;
         state.Meting.RefHighValueV = 25;
     }},
};

// One painter draws every step, so whatever it keeps from the previous picture must leave no
// trace, including a caption or peak lines the next state no longer shows.
TEST(ContrastGraphRedraw, EachPictureIsTheGraphDrawnWhole) {
    KorvaneState state = graphState(3);
    state.SetupSettings.MaxLine = true;
    bool TypeGraph = false;
    ContrastGraphWords shown = words;
    QSize size = ContrastGraphSize;
    ContrastGraphPainter painter;
    for (const RedrawStep& step : RedrawSteps) {
        step.apply(state, TypeGraph, shown, size);
        EXPECT_EQ(painter.draw(state, TypeGraph, shown, size),
                  DrawContrastGraph(state, TypeGraph, shown, size))
            << step.change;
    }
}

// The window keeps showing a picture while the next ones are drawn.
TEST(ContrastGraphRedraw, APictureHeldIsNotDrawnOver) {
    KorvaneState state = graphState(3);
    state.Meting.ContrastH = 30;
    state.Meting.ContrastV = 10;
    ContrastGraphPainter painter;
    const QImage held = painter.draw(state, true, words);
    const QImage expected = DrawContrastGraph(state, true, words);
    // The first image is compared only after three more draws, so later draws must not change the
    // pixels the returned image holds.
    for (const double contrast : {20.0, 40.0, 60.0}) {
        state.Meting.ContrastH = contrast;
        painter.draw(state, true, words);
    }
    EXPECT_EQ(held, expected);
}

} // namespace
} // namespace korvane
