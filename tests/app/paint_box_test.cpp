#include "app/paint_box.h"

#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

namespace korvane {
namespace {

// A picture whose every pixel differs from its neighbours', so a part drawn from the wrong place
// or left out shows.
QImage Gradient(QSize size) {
    QImage picture(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            picture.setPixel(x, y, qRgb(x % 256, y % 256, (x / 256) * 64 + (y / 256) * 16));
        }
    }
    return picture;
}

class PaintBoxUnderOpaqueControl : public ::testing::TestWithParam<bool> {};

// An opaque control over a corner of the picture, as the video-level square lies over the camera
// picture, cuts the region the box paints into several rectangles: every one of them shows the
// picture's own pixels, and the control keeps its colour.
TEST_P(PaintBoxUnderOpaqueControl, PaintsEveryPartOfTheCutRegion) {
    QWidget window;
    window.resize(200, 150);
    PaintBox box(&window);
    box.setGeometry(0, 0, 200, 150);
    box.setStretch(GetParam());
    const QImage picture = Gradient(box.size());
    box.setImage(picture);
    QWidget square(&window);
    square.setGeometry(20, 30, 15, 15);
    square.setAutoFillBackground(true);
    QPalette palette = square.palette();
    palette.setColor(QPalette::Window, Qt::yellow);
    square.setPalette(palette);

    const QImage shown = window.grab().toImage().convertToFormat(QImage::Format_RGB32);

    ASSERT_EQ(shown.size(), picture.size());
    const QRect covered = square.geometry();
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb expected =
                covered.contains(x, y) ? QColor(Qt::yellow).rgb() : picture.pixel(x, y);
            ASSERT_EQ(shown.pixel(x, y), expected) << "at " << x << ", " << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(StretchedOrNot, PaintBoxUnderOpaqueControl, ::testing::Bool());

// Where the picture leaves the box uncovered, being smaller or see-through there, the box shows
// its window colour, not what an earlier picture left.
struct UncoveredCase {
    const char* picture;
    QSize size;
    QImage::Format format;
};

class PaintBoxUncovered : public ::testing::TestWithParam<UncoveredCase> {};

TEST_P(PaintBoxUncovered, ShowsTheWindowColourThere) {
    const UncoveredCase c = GetParam();
    PaintBox box;
    box.resize(200, 150);
    QImage picture(c.size, c.format);
    picture.fill(Qt::transparent);
    box.setImage(picture);
    QImage shown(box.size(), QImage::Format_RGB32);
    shown.fill(Qt::red); // what was there before

    box.render(&shown, QPoint(), QRegion(), QWidget::RenderFlags());

    EXPECT_EQ(shown.pixel(199, 149), box.palette().window().color().rgb()) << c.picture;
}

INSTANTIATE_TEST_SUITE_P(SmallerOrSeeThrough, PaintBoxUncovered,
                         ::testing::Values(UncoveredCase{"smaller", QSize(100, 100),
                                                         QImage::Format_RGB32},
                                           UncoveredCase{"see-through", QSize(200, 150),
                                                         QImage::Format_ARGB32_Premultiplied}));

} // namespace
} // namespace korvane
