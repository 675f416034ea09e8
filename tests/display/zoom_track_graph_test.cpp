/*
 * Checks the zoom-track graph, the editing of its points and the table cells, all on KorvaneState.
 * trackOf writes ZoomTrack and ZTNummer directly, and ZoomTrackDraw's image is then probed for
 * exact colours at fixed pixel coordinates, around axes at x = 100 and y = 61. The add, step-back
 * and delete calls are checked for what they leave in ZTNummer and the entries, and
 * ZoomTrackFields, ZoomTrackCell and ZoomTrackColumnWidth for the text and table layout drawn from
 * that state.
 */
#include "display/zoom_track_graph.h"

#include "display/bf_offset.h"
#include "display/focus_scale.h"
#include "display/zoom_track.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace korvane {
namespace {

// Exact colours compared with ==; silver is the dotted scale lines, yellow the curve and its
// labels, white the axes, ticks and numbers.
const QColor White(0xFF, 0xFF, 0xFF);
const QColor Yellow(0xFF, 0xFF, 0x00);
const QColor Silver(0xC0, 0xC0, 0xC0);

// Point i gets focal length 50 + i mm, so a full 25-point track ends at 74 mm, and ZTNummer
// becomes the number of deviations given.
KorvaneState trackOf(const std::vector<double>& deviations_mm) {
    KorvaneState state;
    for (std::size_t i = 0; i < deviations_mm.size(); ++i) {
        state.ZoomTrack[static_cast<int>(i)] = {50.0 + static_cast<double>(i), deviations_mm[i]};
    }
    state.ZTNummer = static_cast<int>(deviations_mm.size());
    return state;
}

// Columns are collected left to right, so the result compares directly with an ascending list of
// tick positions.
std::vector<int> columnsInRow(const QImage& image, int y, QColor colour) {
    std::vector<int> columns;
    for (int x = 0; x < image.width(); ++x) {
        if (image.pixelColor(x, y) == colour) {
            columns.push_back(x);
        }
    }
    return columns;
}

int countIn(const QImage& image, QRect area, QColor colour) {
    int count = 0;
    // QRect's bottom() and right() are inclusive, so the loops cover exactly width times height
    // pixels.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            count += image.pixelColor(x, y) == colour ? 1 : 0;
        }
    }
    return count;
}

// The text, and nothing else of its colour, fills its box: top-left corner at the point.
void expectTextAt(const QImage& drawing, QPoint at, const QString& text, QColor colour) {
    // A reference drawing of the text alone, in the same font, with the baseline one ascent below
    // the given top.
    QImage expected(drawing.size(), QImage::Format_RGB32);
    expected.fill(Qt::black);
    QPainter painter(&expected);
    painter.setFont(FocusScaleFont());
    painter.setPen(colour);
    painter.drawText(at.x(), at.y() + painter.fontMetrics().ascent(), text);
    const QFontMetrics metrics(FocusScaleFont());
    painter.end();
    // Two pixels beyond the advance allow for glyphs that overhang their advance width.
    const QRect box = QRect(at, QSize(metrics.horizontalAdvance(text) + 2, metrics.height()));
    int differing = 0;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            // Only whether a pixel is of the colour is compared, so other colours inside the box
            // do not matter, but a stray pixel of the colour does.
            differing +=
                (drawing.pixelColor(x, y) == colour) != (expected.pixelColor(x, y) == colour) ? 1
                                                                                              : 0;
        }
    }
    EXPECT_EQ(differing, 0) << text.toStdString() << " at " << at.x() << "," << at.y();
    // Guards against a box that matches only because neither image drew any text.
    EXPECT_GT(countIn(drawing, box, colour), 0) << text.toStdString();
}

// The point number under the axis, drawn from 3 pixels left of the point; the vertical axis
// itself is left out of the count.
int numberInk(const QImage& drawing, int x) {
    int ink = 0;
    // Seventeen columns from x - 3 and rows 62 to 77, just below the horizontal axis at y 61.
    for (int column = x - 3; column < x + 14; ++column) {
        if (column != 100) {
            ink += countIn(drawing, QRect(column, 62, 1, 16), White);
        }
    }
    return ink;
}

TEST(ZoomTrackGraph, IsThePaintBoxSizeWithBothAxes) {
    // 1009 by 122 pixels; the vertical axis runs from y 11 to 110 and the horizontal one from x 95
    // to about 970.
    const QImage drawing = ZoomTrackDraw(trackOf({0.01}));
    EXPECT_EQ(drawing.size(), QSize(1009, 122));
    for (const int y : {11, 60, 110}) {
        EXPECT_EQ(drawing.pixelColor(100, y), White) << "vertical axis at y " << y;
    }
    EXPECT_NE(drawing.pixelColor(100, 10), White);
    EXPECT_NE(drawing.pixelColor(100, 111), White);
    for (const int x : {95, 101, 500, 969}) {
        EXPECT_EQ(drawing.pixelColor(x, 61), White) << "horizontal axis at x " << x;
    }
    EXPECT_NE(drawing.pixelColor(94, 61), White);
    EXPECT_NE(drawing.pixelColor(971, 61), White);
}

struct PitchCase {
    // Ticks sit at 100 + i * pitch; for example 10 points at 86 px put the last at 874.
    int points;
    int pitch;
    int last_x;
};

class ZoomTrackPitch : public ::testing::TestWithParam<PitchCase> {};

TEST_P(ZoomTrackPitch, PutsOneTickPerPointAndNumbersAllButTheFirst) {
    const PitchCase c = GetParam();
    const QImage drawing = ZoomTrackDraw(trackOf(std::vector<double>(c.points, 0.0)));
    std::vector<int> ticks;
    for (int i = 0; i < c.points; ++i) {
        ticks.push_back(100 + i * c.pitch);
    }
    EXPECT_EQ(ticks.back(), c.last_x);
    // Exact equality also shows that row 59 holds no other white pixel, and the first tick falls
    // on the vertical axis.
    EXPECT_EQ(columnsInRow(drawing, 59, White), ticks);
    EXPECT_EQ(numberInk(drawing, 100), 0) << "point 0 carries no number";
    for (int i = 1; i < c.points; ++i) {
        EXPECT_GT(numberInk(drawing, 100 + i * c.pitch), 0) << "number of point " << i;
    }
    // The curve, on the axis here, runs from the first point to the last and no further.
    EXPECT_EQ(drawing.pixelColor(100, 61), c.points > 1 ? Yellow : White);
    EXPECT_EQ(drawing.pixelColor(c.last_x, 61), c.points > 1 ? Yellow : White);
    EXPECT_NE(drawing.pixelColor(c.last_x + 1, 61), Yellow);
}

INSTANTIATE_TEST_SUITE_P(Points, ZoomTrackPitch,
                         ::testing::Values(PitchCase{1, 869, 100}, PitchCase{2, 434, 534},
                                           PitchCase{10, 86, 874}, PitchCase{25, 33, 892}));

struct ScaleCase {
    // points lists pixels that must be yellow, and label is the scale text drawn at both ends of
    // the axis.
    const char* name;
    std::vector<double> deviations_mm;
    std::vector<QPoint> points;
    const char* label;
};

// gtest prints the case by its name instead of dumping its bytes.
void PrintTo(const ScaleCase& c, std::ostream* os) {
    *os << c.name;
}

class ZoomTrackScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(ZoomTrackScale, PutsTheLargestDeviationFiftyPixelsFromTheAxis) {
    const ScaleCase& c = GetParam();
    // The largest magnitude maps to 50 px from y 61: 0.125 goes to y 11 and -0.125 to 111, while
    // 0.0625 goes halfway, to y 36; 0.033 of 0.1 is 16.5 px, drawn 16 px from the axis at y 45 and
    // 77.
    const QImage drawing = ZoomTrackDraw(trackOf(c.deviations_mm));
    for (const QPoint& point : c.points) {
        EXPECT_EQ(drawing.pixelColor(point), Yellow) << point.x() << "," << point.y();
    }
    for (const int y : {11, 111}) {
        const std::vector<int> dots = columnsInRow(drawing, y, Silver);
        ASSERT_FALSE(dots.empty()) << "dotted line at y " << y;
        EXPECT_GE(dots.front(), 110);
        EXPECT_LE(dots.back(), 970);
        EXPECT_GT(dots.size(), 200U);
        // A solid line from 110 to 970 would have 861 pixels.
        EXPECT_LT(dots.size(), 861U) << "dotted, not solid";
    }
    // Rows 12 to 110 hold no silver at all, so only the two scale lines are dotted.
    EXPECT_EQ(countIn(drawing, QRect(0, 12, 1009, 99), Silver), 0) << "no other dotted line";
    expectTextAt(drawing, {65, 10}, QString::fromLatin1(c.label), Yellow);
    // The negative label starts 5 px further left and 90 px lower, carrying a minus sign before
    // the same text.
    expectTextAt(drawing, {60, 100}, QLatin1Char('-') + QString::fromLatin1(c.label), Yellow);
}

INSTANTIATE_TEST_SUITE_P(
    Deviations, ZoomTrackScale,
    ::testing::Values(
        ScaleCase{
            "PlusAndMinus", {0.125, 0.0, -0.125}, {{100, 11}, {389, 61}, {678, 111}}, "0.125"},
        // Only the largest magnitude counts, whatever its sign.
        ScaleCase{"LargestBelow", {0.0625, -0.125}, {{100, 36}, {534, 111}}, "0.125"},
        // 16.5 pixels are cut toward the axis on both sides.
        ScaleCase{
            "CutTowardTheAxis", {0.1, 0.033, -0.033}, {{100, 11}, {389, 45}, {678, 77}}, "0.100"},
        // 50 / 0.047 x 0.047 is a hair under 50 in doubles.
        ScaleCase{"GainNotQuiteExact", {-0.047, 0.047}, {{100, 111}, {534, 11}}, "0.047"}),
    [](const ::testing::TestParamInfo<ScaleCase>& info) { return info.param.name; });

TEST(ZoomTrackGraph, AllZeroLeavesTheCurveAndBothDottedLinesOnTheAxis) {
    // A zero maximum maps every point to the axis: three points at 100, 389 and 678, so nothing
    // yellow at 679 and none above or below row 61.
    const QImage drawing = ZoomTrackDraw(trackOf({0.0, 0.0, 0.0}));
    EXPECT_EQ(drawing.pixelColor(100, 61), Yellow);
    EXPECT_NE(drawing.pixelColor(679, 61), Yellow) << "the curve ends at the last point";
    EXPECT_EQ(countIn(drawing, QRect(100, 0, 909, 61), Yellow), 0);
    EXPECT_EQ(countIn(drawing, QRect(100, 62, 909, 60), Yellow), 0);
    EXPECT_GT(columnsInRow(drawing, 61, Silver).size(), 200U);
    EXPECT_TRUE(columnsInRow(drawing, 11, Silver).empty());
    EXPECT_TRUE(columnsInRow(drawing, 111, Silver).empty());
    // A zero scale still prints both labels, and the lower one keeps its minus.
    expectTextAt(drawing, {65, 10}, QStringLiteral("0.000"), Yellow);
    expectTextAt(drawing, {60, 100}, QStringLiteral("-0.000"), Yellow);
}

TEST(ZoomTrackGraph, WithoutPointsDrawsOnlyTheFrame) {
    // The only white pixel in row 59 is the vertical axis, yet the positive scale label is still
    // drawn.
    const QImage drawing = ZoomTrackDraw(trackOf({}));
    EXPECT_EQ(columnsInRow(drawing, 59, White), std::vector<int>{100}) << "the axis, no tick";
    EXPECT_EQ(countIn(drawing, QRect(100, 0, 909, 122), Yellow), 0);
    expectTextAt(drawing, {65, 10}, QStringLiteral("0.000"), Yellow);
}

TEST(ZoomTrackPoints, AddTakesTheFocalLengthAndTheDeviationOfTheOffset) {
    // The deviation stored is BFOffsetCalc of the measured offset, and the new point's index, 0,
    // is returned.
    KorvaneState state;
    state.Meting.FocalLenght = 50.0;
    state.Meting.BFOffset = 1000;
    EXPECT_EQ(AddZoomTrackPoint(state), 0);
    EXPECT_EQ(state.ZTNummer, 1);
    EXPECT_DOUBLE_EQ(state.ZoomTrack[0].FocalLenght, 50.0);
    EXPECT_DOUBLE_EQ(state.ZoomTrack[0].BFAfwijking, BFOffsetCalc(state, 1000));
    const ZoomTrackPointTexts fields = ZoomTrackFields(state, 0);
    EXPECT_EQ(fields.number, QStringLiteral("0"));
    // The field text carries a trailing space after "mm", while the table cell below has none.
    EXPECT_EQ(fields.focal_length, QStringLiteral("50.0 mm "));
    EXPECT_EQ(fields.deviation, QStringLiteral("0.016"));
}

TEST(ZoomTrackPoints, AFullTrackRefusesAnotherPointAndKeepsItsLast) {
    // 25 points fill the track: the add returns nullopt and leaves the count and the last entry,
    // 74 mm and 0.002, untouched.
    KorvaneState state = trackOf(std::vector<double>(25, 0.002));
    state.Meting.FocalLenght = 99.0;
    state.Meting.BFOffset = 5000;
    EXPECT_TRUE(ZoomTrackFull(state));
    EXPECT_EQ(AddZoomTrackPoint(state), std::nullopt);
    EXPECT_EQ(state.ZTNummer, 25);
    EXPECT_DOUBLE_EQ(state.ZoomTrack[24].FocalLenght, 74.0);
    EXPECT_DOUBLE_EQ(state.ZoomTrack[24].BFAfwijking, 0.002);
}

struct StepBackCase {
    // shown is the value returned, always count_after - 1; the count never drops below one, so an
    // empty track comes out with a count of one.
    int points;
    int shown;
    int count_after;
};

class ZoomTrackStepBack : public ::testing::TestWithParam<StepBackCase> {};

TEST_P(ZoomTrackStepBack, DropsTheLastPointButKeepsOne) {
    const StepBackCase c = GetParam();
    KorvaneState state = trackOf(std::vector<double>(c.points, 0.01));
    EXPECT_EQ(StepBackZoomTrack(state), c.shown);
    EXPECT_EQ(state.ZTNummer, c.count_after);
}

INSTANTIATE_TEST_SUITE_P(Counts, ZoomTrackStepBack,
                         ::testing::Values(StepBackCase{0, 0, 1}, StepBackCase{1, 0, 1},
                                           StepBackCase{3, 1, 2}, StepBackCase{25, 23, 24}));

TEST(ZoomTrackPoints, AnAddAfterAStepBackOverwritesTheDroppedPoint) {
    // Stepping back from three points to two lets the next add reuse index 2 and bring the count
    // back to three.
    KorvaneState state = trackOf({0.01, 0.02, 0.03});
    StepBackZoomTrack(state);
    state.Meting.FocalLenght = 80.0;
    EXPECT_EQ(AddZoomTrackPoint(state), 2);
    EXPECT_EQ(state.ZTNummer, 3);
    EXPECT_DOUBLE_EQ(state.ZoomTrack[2].FocalLenght, 80.0);
}

TEST(ZoomTrackPoints, DeleteZeroesEveryPointAndEmptiesTheTrack) {
    KorvaneState state = trackOf(std::vector<double>(25, -0.3));
    DeleteZoomTrack(state);
    EXPECT_EQ(state.ZTNummer, 0);
    // The loop walks the whole ZoomTrack array, not just the first ZTNummer entries.
    for (const ZoomTrackRecord& point : state.ZoomTrack) {
        EXPECT_EQ(point.FocalLenght, 0.0);
        EXPECT_EQ(point.BFAfwijking, 0.0);
    }
}

TEST(ZoomTrackTable, ColumnsShareTheGridLessTheHeader) {
    // The one-column case shows 80 px taken off 1004; the remaining 924 is shared, 924 / 13 = 71
    // and 924 / 7 = 132, with the fraction dropped.
    EXPECT_EQ(ZoomTrackColumnWidth(1004, 13), 71);
    EXPECT_EQ(ZoomTrackColumnWidth(1004, 1), 924);
    EXPECT_EQ(ZoomTrackColumnWidth(1004, 7), 132);
}

struct CellCase {
    // Row 0 is the number, row 1 the focal length and row 2 the deviation; column 0 holds the
    // headers and column c holds point c - 1.
    int row;
    int column;
    const char* text;
};

class ZoomTrackCells : public ::testing::TestWithParam<CellCase> {};

TEST_P(ZoomTrackCells, ShowHeadersThenOnePointPerColumn) {
    const CellCase c = GetParam();
    KorvaneState state = trackOf({0.0161, -0.0004, -1.2346});
    // 135.04 mm shows as "135.0 mm", and -0.0004 rounds to "0.000"; column 4 is past the three
    // points and row 3 past the rows, so both are empty.
    state.ZoomTrack[1].FocalLenght = 135.04;
    EXPECT_EQ(ZoomTrackCell(state, c.row, c.column).toStdString(), c.text);
}

INSTANTIATE_TEST_SUITE_P(Cells, ZoomTrackCells,
                         ::testing::Values(CellCase{0, 0, "#"}, CellCase{1, 0, "Focal Lenght"},
                                           CellCase{2, 0, "BF offset"}, CellCase{0, 1, "0"},
                                           CellCase{1, 1, "50.0 mm"}, CellCase{2, 1, "0.016"},
                                           CellCase{0, 2, "1"}, CellCase{1, 2, "135.0 mm"},
                                           // A deviation that rounds to zero shows no sign.
                                           CellCase{2, 2, "0.000"}, CellCase{2, 3, "-1.235"},
                                           CellCase{0, 4, ""}, CellCase{3, 1, ""}));

} // namespace
} // namespace korvane
