/*
 * Checks the focus scale drawings pixel by pixel. DrawFineScaleImage gives a 916 × 130 image with
 * the pointer, distance figure, offset text and focal length text. DrawMainAxisImage gives a 920 ×
 * 75 axis for one block with labels, frame, hatching and mount warnings, and BFOffsetCalc gives
 * the offset in millimetres. Each test starts from benchState and changes only what it checks;
 * text is verified by drawing the expected string alone, white on black in FocusScaleFont, and
 * comparing pixels.
 */
#include "display/focus_scale.h"

#include "actuator/position_math.h"
#include "display/bf_offset.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace korvane {
namespace {

const FocusScaleWords words{QStringLiteral("BF offset"),
                            QStringLiteral("The cameramount is not in a reference position !")};

// Metric bench with the long mount in place, the offset shown, focal length 50 and target 200000.
// MODDistance is called last, after these fields are set.
KorvaneState benchState() {
    KorvaneState state;
    state.SetupSettings.MeterFeet = u'M';
    state.IOWaarden.MODLong = true;
    state.SetupSettings.BFOEnabled = true;
    state.Meting.FocalLenght = 50;
    state.Meting.FocusPosRuw = 3;
    state.Meting.FocusPosFine = 1000;
    state.TargetLocation = 200000;
    state.CurrentWaarde = -1;
    MODDistance(state);
    return state;
}

bool isColour(const QImage& image, int x, int y, QColor colour) {
    return image.pixelColor(x, y) == colour;
}

// Whether any pixel of the area has the colour.
bool anyOf(const QImage& image, QRect area, QColor colour) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (isColour(image, x, y, colour)) {
                return true;
            }
        }
    }
    return false;
}

// The text as the drawings set it: white on black, top-left corner at the point.
QImage textAlone(QSize size, QPoint at, const QString& text) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setFont(FocusScaleFont());
    painter.setPen(Qt::white);
    painter.drawText(at.x(), at.y() + painter.fontMetrics().ascent(), text);
    return image;
}

// The drawn text at `at` is exactly `text`: the pixels of its box match a picture of that text.
void expectTextAt(const QImage& drawing, QPoint at, const QString& text) {
    const QImage expected = textAlone(drawing.size(), at, text);
    // The box is the text's advance wide and 12 rows high, and columns past the drawing's right
    // edge are skipped, so a label at x 900 still checks.
    const QRect box(at, QSize(QFontMetrics(FocusScaleFont()).horizontalAdvance(text), 12));
    int differing = 0;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right() && x < drawing.width(); ++x) {
            differing += drawing.pixel(x, y) != expected.pixel(x, y) ? 1 : 0;
        }
    }
    EXPECT_EQ(differing, 0) << text.toStdString() << " at " << at.x() << "," << at.y();
    EXPECT_TRUE(anyOf(drawing, box, Qt::white)) << text.toStdString();
}

class Pointer : public ::testing::TestWithParam<std::pair<int, int>> {};

// The pointer's left x grows by about 0.446 pixel per fine count: 1000 gives 446 and 2000 gives
// 893.
TEST_P(Pointer, StandsAtTheFinePosition) {
    KorvaneState state = benchState();
    state.Meting.FocusPosFine = GetParam().first;
    const QImage image = DrawFineScaleImage(state, words).image;
    ASSERT_EQ(image.size(), QSize(916, 130));
    const int left = GetParam().second;
    // The base of the pointer runs along row 125 from its left x for 14 pixels.
    for (int x = left + 1; x < left + 14; ++x) {
        EXPECT_TRUE(isColour(image, x, 125, Qt::yellow)) << x;
    }
    // Rows 124 to 126 hold no yellow left of the pointer, so the pointer stands only at its own
    // place.
    EXPECT_FALSE(anyOf(image, QRect(0, 124, std::max(left - 1, 0), 3), Qt::yellow));
    EXPECT_TRUE(isColour(image, left + 7, 100, Qt::yellow)) << "the pointer's stem";
}

INSTANTIATE_TEST_SUITE_P(Cases, Pointer,
                         ::testing::Values(std::pair{0, 0}, std::pair{1000, 446},
                                           std::pair{2000, 893}));

// White pixels of the distance figure's band, above the pointer's stem.
int figurePixels(const QImage& image) {
    int white = 0;
    for (int y = 30; y < 60; ++y) {
        for (int x = 0; x < image.width(); ++x) {
            white += isColour(image, x, y, Qt::white) ? 1 : 0;
        }
    }
    return white;
}

// "1363.250" drawn over a pointer at either end of the block lost a digit to the scale's edge.
TEST(DistanceFigure, StaysWholeAtBothEndsOfTheBlock) {
    // Fine positions near both ends must give as many white figure pixels as the default 1000
    // does, so no part of the figure is clipped.
    KorvaneState state = benchState();
    state.TargetLocation = 480000;
    const int whole = figurePixels(DrawFineScaleImage(state, words).image);
    ASSERT_GT(whole, 0);
    for (const int fine : {0, 5, 2000, 2058}) {
        state.Meting.FocusPosFine = fine;
        EXPECT_EQ(figurePixels(DrawFineScaleImage(state, words).image), whole) << fine;
    }
}

// Labels step 8 per block: block 3 runs from 79 to 87, whose labels are 79 pixels apart. The axis
// runs from 63 at x 5 to 143 at x 900, which is 63 + 80.
TEST(MainAxis, BlockThreeShowsItsRangeInCentimetres) {
    KorvaneState state = benchState();
    const QImage image = DrawMainAxisImage(state, 3, words);
    ASSERT_EQ(image.size(), QSize(920, 75));
    expectTextAt(image, {190, 60}, QStringLiteral("79"));
    expectTextAt(image, {269, 60}, QStringLiteral("87"));
    expectTextAt(image, {5, 60}, QStringLiteral("63"));
    expectTextAt(image, {900, 60}, QStringLiteral("143"));
    EXPECT_TRUE(isColour(image, 190, 5, Qt::yellow))
        << "the frame of block 3 starts at 90 x 3 - 80";
    EXPECT_TRUE(isColour(image, 280, 44, Qt::yellow)) << "and ends before 90 x 3 + 11";
    EXPECT_FALSE(anyOf(image, QRect(11, 5, 90, 40), Qt::red))
        << "no hatching without the collimator lens";
}

// With the collimator lens, block 1's frame area, x 10 to 100 and rows 5 to 44, is red, and (101,
// 45) just outside it is not.
TEST(MainAxis, BlockOneIsHatchedWithTheCollimatorLens) {
    KorvaneState state = benchState();
    state.IOWaarden.CollimatorLens = true;
    const QImage image = DrawMainAxisImage(state, 3, words);
    EXPECT_TRUE(isColour(image, 10, 5, Qt::red));
    EXPECT_TRUE(isColour(image, 100, 44, Qt::red));
    EXPECT_FALSE(isColour(image, 101, 45, Qt::red));
}

struct MountCase {
    bool mount_short;
    bool mount_long;
    bool alternate;
    bool marks;   // "??" and the warning
    bool numbers; // the distance labels
};

class MountMarks : public ::testing::TestWithParam<MountCase> {};

TEST_P(MountMarks, BlinkOnlyWhileTheMountIsInNoReferencePosition) {
    KorvaneState state = benchState();
    state.IOWaarden.MODShort = GetParam().mount_short;
    state.IOWaarden.MODLong = GetParam().mount_long;
    state.Alternate = GetParam().alternate;
    const QImage image = DrawMainAxisImage(state, 3, words);
    const QImage marks = textAlone(image.size(), {5, 60}, QStringLiteral("??"));
    EXPECT_EQ(image.copy(5, 60, 14, 12) == marks.copy(5, 60, 14, 12), GetParam().marks);
    EXPECT_EQ(anyOf(image, QRect(300, 45, 200, 14), Qt::red), GetParam().marks) << "warning text";
    EXPECT_EQ(anyOf(image, QRect(220, 9, 32, 32), Qt::red), GetParam().marks)
        << "warning symbol at 90 x 3 - 50";
    EXPECT_EQ(anyOf(image, QRect(190, 60, 30, 12), Qt::white),
              GetParam().numbers || GetParam().marks);
}

INSTANTIATE_TEST_SUITE_P(Cases, MountMarks,
                         ::testing::Values(MountCase{false, false, true, true, false},
                                           MountCase{false, false, false, false, false},
                                           MountCase{false, true, true, false, true},
                                           MountCase{true, false, true, false, true}));

// The short mount starts the axis at 16 instead of 63. Block 2 shows 24 and 32 at x 100 and 179,
// and the axis ends at 16 + 80 = 96.
TEST(MainAxis, ShortMountUsesItsOwnLength) {
    KorvaneState state = benchState();
    state.IOWaarden.MODLong = false;
    state.IOWaarden.MODShort = true;
    const QImage image = DrawMainAxisImage(state, 2, words);
    expectTextAt(image, {5, 60}, QStringLiteral("16"));
    expectTextAt(image, {100, 60}, QStringLiteral("24"));
    expectTextAt(image, {179, 60}, QStringLiteral("32"));
    expectTextAt(image, {900, 60}, QStringLiteral("96"));
}

struct OffsetCase {
    bool enabled;
    int shim_signage;
    int offset_counts;
    const char* text;
};

class OffsetBox : public ::testing::TestWithParam<OffsetCase> {};

// At focal length 50, 1000 counts show as 0.016 mm, matching BFOffsetCalc's 1000 × 0.00148779 ×
// (50/480)² ≈ 0.0161. ShimSignage 1 flips the sign, zero shows unsigned, and with the offset
// disabled the text is 0.000 mm.
TEST_P(OffsetBox, ShowsTheDeviationInMillimetresWithItsSign) {
    KorvaneState state = benchState();
    state.SetupSettings.BFOEnabled = GetParam().enabled;
    state.SetupSettings.ShimSignage = GetParam().shim_signage;
    state.Meting.BFOffset = GetParam().offset_counts;
    const FineScaleDrawing drawing = DrawFineScaleImage(state, words);
    EXPECT_EQ(drawing.offset_text, GetParam().text);
    // offset_small_digit indexes the last decimal, so the text from there on is that digit
    // followed by " mm".
    EXPECT_EQ(drawing.offset_text.mid(drawing.offset_small_digit), drawing.offset_text.right(4))
        << "the last decimal is the small one";
    EXPECT_EQ(anyOf(drawing.image, QRect(872, 5, 40, 12), QColor(0, 255, 0)), GetParam().enabled)
        << "\"@ \" and the reference only while the offset is shown";
}

INSTANTIATE_TEST_SUITE_P(Cases, OffsetBox,
                         ::testing::Values(OffsetCase{true, 0, 1000, "0.016 mm"},
                                           OffsetCase{true, 1, 1000, "-0.016 mm"},
                                           OffsetCase{true, 0, -1000, "-0.016 mm"},
                                           OffsetCase{true, 1, -1000, "0.016 mm"},
                                           OffsetCase{true, 1, 0, "0.000 mm"},
                                           OffsetCase{false, 0, 1000, "0.000 mm"}));

TEST(FineScale, SetsTheFocusDistanceAndTheFocalLengthBox) {
    KorvaneState state = benchState();
    const FineScaleDrawing drawing = DrawFineScaleImage(state, words);
    // Drawing writes Meting.FocalDistance: 200000 × 0.00148779 = 297.558, and adding 636 and 7.25
    // gives 940.808.
    EXPECT_NEAR(state.Meting.FocalDistance, 200000 * 0.00148779 + 636 + 7.25, 1e-9);
    EXPECT_EQ(drawing.focal_length_text, "50.0 mm");
    // The squeeze changes BFOffsetCalc's result but not the focal length shown.
    for (const int squeeze : {0, 1, 2, 3, 4, 5}) {
        state.SetupSettings.Squeeze = squeeze;
        EXPECT_EQ(DrawFineScaleImage(state, words).focal_length_text, "50.0 mm")
            << "the box shows the focal length in de-squeeze mode " << squeeze;
    }
}

struct BFCase {
    double focal_length;
    int squeeze;
    int offset;
    double millimetres;
};

class BFOffset : public ::testing::TestWithParam<BFCase> {};

// The cases pair each squeeze with a focal length that gives the same result as 50 mm unsqueezed:
// 65 with squeeze 1, 100 with 2 and 75 with 3. A negative offset keeps its sign, and at 480 mm one
// count is 0.00148779 mm.
TEST_P(BFOffset, ScalesTheTargetOffsetByTheSquaredFocalRatio) {
    KorvaneState state;
    state.Meting.FocalLenght = GetParam().focal_length;
    state.SetupSettings.Squeeze = GetParam().squeeze;
    EXPECT_NEAR(BFOffsetCalc(state, GetParam().offset), GetParam().millimetres, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Cases, BFOffset,
                         ::testing::Values(BFCase{50, 0, 1000, 1.48779 * 50 * 50 / (480.0 * 480)},
                                           BFCase{65, 1, 1000, 1.48779 * 50 * 50 / (480.0 * 480)},
                                           BFCase{100, 2, -1000,
                                                  -1.48779 * 50 * 50 / (480.0 * 480)},
                                           BFCase{75, 3, 1000, 1.48779 * 50 * 50 / (480.0 * 480)},
                                           BFCase{480, 0, 1, 0.00148779}));

} // namespace
} // namespace korvane
