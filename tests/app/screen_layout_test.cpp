/*
 * Checks the static screen-layout tables, the button pictures and caption fitting, then the live
 * window's texts. For each screen in AllScreens, every control must lie inside the tool panel and
 * the layout's height, buttons and toggles must be at least 41 px square, no two controls may
 * overlap except progbar7, and buttons with equal captions must have different pictures. Control
 * and panel names must be unique across all screens and the focus-scale buttons. Every picture
 * must draw visible pixels, FitCaption must keep the font size and line count within the box, and
 * the built window's captions and focus-scale boxes must hold their text in English and Chinese.
 */
#include "app/caption_fit.h"
#include "app/focus_scale_area.h"
#include "app/picture_button.h"
#include "app/screen_layouts.h"
#include "tests/app/window_under_test.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QTextEdit>
#include <gtest/gtest.h>

#include <set>
#include <string>

namespace korvane {
namespace {

// The parameterised checks and the name check loop over this list only, so a screen missing from
// it gets none of them.
constexpr Screen AllScreens[] = {
    Screen::MainTools,   Screen::GraphTools,   Screen::MeasureTools, Screen::ShutDown,
    Screen::Information, Screen::Error,        Screen::CameraTools,  Screen::FocusMenu,
    Screen::Presets,     Screen::ZoomTracking,
};

// Rectangles are half-open, so touching edges do not count as overlap: a at left 0 with width 41
// and b at left 41 give 41 < 41, which is false.
bool Overlap(const PlaceRect& a, const PlaceRect& b) {
    return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
           b.top < a.top + a.height;
}

class ScreenLayoutTable : public ::testing::TestWithParam<Screen> {};

TEST_P(ScreenLayoutTable, EveryControlStandsInItsPanelWithoutCoveringAnother) {
    const ScreenLayout& layout = LayoutOf(GetParam());
    ASSERT_EQ(layout.screen, GetParam());
    for (const ControlDesign& control : layout.controls) {
        SCOPED_TRACE(control.name);
        EXPECT_GE(control.place.left, 0);
        EXPECT_GE(control.place.top, 0);
        // Every screen has the same width limit, ToolPanelWidth, while the height limit is each
        // layout's own.
        EXPECT_LE(control.place.left + control.place.width, ToolPanelWidth);
        EXPECT_LE(control.place.top + control.place.height, layout.height);
        if (control.kind == ControlKind::Button || control.kind == ControlKind::Toggle) {
            EXPECT_GE(control.place.width, 41);
            EXPECT_GE(control.place.height, 41);
        }
    }
    // Each unordered pair is compared once.
    for (std::size_t i = 0; i < layout.controls.size(); ++i) {
        for (std::size_t j = i + 1; j < layout.controls.size(); ++j) {
            const ControlDesign& a = layout.controls[i];
            const ControlDesign& b = layout.controls[j];
            // The start-up bar lies over the main buttons by design, and goes when ready.
            if (std::string(a.name) == "progbar7" || std::string(b.name) == "progbar7") {
                continue;
            }
            EXPECT_FALSE(Overlap(a.place, b.place)) << a.name << " covers " << b.name;
        }
    }
}

// Buttons alike in caption must differ in picture (the three "Gain" buttons of the graph tools).
TEST_P(ScreenLayoutTable, ButtonsThatShareACaptionDifferInPicture) {
    // insert returns false in .second when the caption and picture pair was already seen.
    std::set<std::pair<std::string, Picture>> faces;
    for (const ControlDesign& control : LayoutOf(GetParam()).controls) {
        if (control.kind != ControlKind::Button && control.kind != ControlKind::Toggle) {
            continue;
        }
        if (control.caption == nullptr && control.picture == Picture::None) {
            continue; // a preset button, captioned from the distance table
        }
        // A missing caption counts as empty, so two picture-only buttons with the same picture
        // also collide.
        const std::string caption = control.caption != nullptr ? control.caption : "";
        EXPECT_TRUE(faces.insert({caption, control.picture}).second)
            << control.name << " looks like another button of its screen";
    }
}

INSTANTIATE_TEST_SUITE_P(AllScreens, ScreenLayoutTable, ::testing::ValuesIn(AllScreens));

TEST(ScreenLayouts, NoControlNameIsUsedTwice) {
    std::set<std::string> names;
    // A control's panel name shares the name set, so no two controls may name the same panel, and
    // a panel name may not equal a control or screen name.
    auto add = [&](const ControlDesign& control) {
        EXPECT_TRUE(names.insert(control.name).second) << control.name;
        if (control.panel != nullptr) {
            EXPECT_TRUE(names.insert(control.panel).second) << control.panel;
        }
    };
    for (Screen screen : AllScreens) {
        EXPECT_TRUE(names.insert(DesignOf(screen).panel).second);
        for (const ControlDesign& control : LayoutOf(screen).controls) {
            add(control);
        }
    }
    for (const ControlDesign& control : FocusScaleButtons()) {
        add(control);
    }
}

TEST(ButtonPictures, EveryPictureIsDrawn) {
    // This loop walks the enum values from the one after None through ClearCurve by number, so it
    // covers only the values that lie in that range.
    for (int n = static_cast<int>(Picture::None) + 1; n <= static_cast<int>(Picture::ClearCurve);
         ++n) {
        const auto picture = static_cast<Picture>(n);
        const QImage image = RenderPicture(picture, 24).toImage();
        int opaque = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // A pixel counts as drawn when its alpha is above 128, and more than ten drawn
                // pixels are required at 24 px.
                opaque += qAlpha(image.pixel(x, y)) > 128 ? 1 : 0;
            }
        }
        // The GNU ?: form prints the picture's resource name, or "own" when it has none.
        EXPECT_GT(opaque, 10) << "picture " << n << " " << (PictureResourceOf(picture) ?: "own");
    }
    EXPECT_TRUE(RenderPicture(Picture::None, 24).isNull());
}

TEST(ButtonPictures, TheLeftStepIsTheRightStepMirrored) {
    const QImage left = RenderPicture(Picture::StepLeft, 22).toImage();
    const QImage right = RenderPicture(Picture::StepRight, 22).toImage();
    // The inequality keeps a left-right symmetric picture from passing the mirror check.
    EXPECT_NE(left, right);
    // mirrored(true, false) flips horizontally only.
    EXPECT_EQ(left, right.mirrored(true, false));
}

struct FitCase {
    // Caption text; an embedded newline forces a line break.
    const char* caption;
    // Width and height are the button's box in pixels; lines is the expected line count.
    int width;
    int height;
    int lines;
    bool fits;
};

class CaptionFitting : public ::testing::TestWithParam<FitCase> {};

TEST_P(CaptionFitting, TakesTheLargestSizeThatFitsOnOneLineOrTwo) {
    const FitCase& c = GetParam();
    // DejaVu Sans at 8 pt is the base font; FitCaption returns the point size it chose in
    // point_size.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(8);
    const CaptionLayout layout =
        FitCaption(QString::fromUtf8(c.caption), font, {c.width, c.height});
    EXPECT_EQ(layout.fits, c.fits);
    EXPECT_EQ(layout.lines.size(), c.lines) << layout.lines.join(QLatin1Char('|')).toStdString();
    QFont sized = font;
    sized.setPointSize(layout.point_size);
    const QFontMetrics metrics(sized);
    if (c.fits) {
        // All lines stacked at the chosen size's line height must fit the box height.
        EXPECT_LE(layout.lines.size() * metrics.height(), c.height);
        for (const QString& line : layout.lines) {
            EXPECT_LE(metrics.horizontalAdvance(line), c.width) << line.toStdString();
        }
    }
    // Nothing of the caption is lost when it fits.
    if (c.fits) {
        // Spaces and the forced newline may be dropped at a break, but every other character must
        // remain.
        EXPECT_EQ(layout.lines.join(QString()).remove(QLatin1Char(' ')),
                  QString::fromUtf8(c.caption).remove(QLatin1Char(' ')).remove(QLatin1Char('\n')));
    }
}

// "Incomprehensibilities" is too wide for 37 px, but it stays on one line and is reported as not
// fitting, because a word is never split.
INSTANTIATE_TEST_SUITE_P(
    Cases, CaptionFitting,
    ::testing::Values(FitCase{"Gain", 37, 17, 1, true}, FitCase{"Bar graph", 37, 24, 2, true},
                      FitCase{"Step\nback", 37, 30, 2, true},
                      // A number or a word is never cut in two.
                      FitCase{"1000", 37, 17, 1, true}, FitCase{"Shutdown", 86, 17, 1, true},
                      FitCase{"条形图", 37, 17, 1, true}, FitCase{"设置新的预设", 37, 26, 2, true},
                      FitCase{"Incomprehensibilities", 37, 17, 1, false}));

// The window as the technician sees it, in each language: every caption whole.
class WindowTexts : public ::testing::TestWithParam<bool> {};

TEST_P(WindowTexts, EveryButtonCaptionFitsItsButton) {
    WindowUnderTest window;
    window.serial.names = {"COM3"};
    window.form.FormCreate();
    if (GetParam()) {
        window.form.information().Chinese1Click();
    }
    const auto buttons = window.form.findChildren<PictureButton*>();
    // More than 60 PictureButtons are required, so an empty search cannot pass the loop trivially.
    ASSERT_GT(buttons.size(), 60);
    for (const PictureButton* button : buttons) {
        EXPECT_TRUE(button->captionLayout().fits)
            << button->objectName().toStdString() << ": " << button->text().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(EnglishAndChinese, WindowTexts, ::testing::Values(false, true));

TEST(FocusScaleTexts, TheFocalLengthBoxEndsBeforeTheDeSqueezeBadgeAndHoldsItsFigure) {
    WindowUnderTest window;
    window.form.FormCreate();
    const auto* Edit6 = window.form.findChild<QLineEdit*>(QStringLiteral("Edit6"));
    ASSERT_NE(Edit6, nullptr);
    // The box's right edge must stay left of x = 724.
    EXPECT_LT(Edit6->geometry().right(), 724) << "the badge is drawn at 724";
    window.state().Meting.FocalLenght = 1200;
    window.form.focusScale().DrawFocusAxis();
    ASSERT_EQ(Edit6->text(), QStringLiteral("1200.0 mm"));
    const QFontMetrics metrics(Edit6->font());
    const QMargins margins = Edit6->textMargins();
    // The text's width plus the left and right text margins must fit inside the contents
    // rectangle.
    EXPECT_LE(metrics.horizontalAdvance(Edit6->text()) + margins.left() + margins.right(),
              Edit6->contentsRect().width());
}

TEST(FocusScaleTexts, TheOffsetStaysOnOneLineInsideItsBox) {
    WindowUnderTest window;
    window.form.FormCreate();
    auto* RichEdit1 = window.form.findChild<QTextEdit*>(QStringLiteral("RichEdit1"));
    ASSERT_NE(RichEdit1, nullptr);
    // At 480 mm focal length a count of offset is a count of target travel.
    window.state().Meting.FocalLenght = 480;
    window.state().SetupSettings.BFOEnabled = true;
    // At 480 mm, 12207 counts show as 18.161 mm and −82980 counts as −123.457 mm; each must stay
    // on one line no wider than the viewport.
    for (const auto& [counts, shown] : {std::pair{0, "0.000 mm"}, std::pair{12207, "18.161 mm"},
                                        std::pair{-82980, "-123.457 mm"}}) {
        window.state().Meting.BFOffset = counts;
        window.form.focusScale().DrawFocusAxis();
        ASSERT_EQ(RichEdit1->toPlainText().toStdString(), shown);
        EXPECT_EQ(RichEdit1->document()->lineCount(), 1);
        EXPECT_LE(RichEdit1->document()->idealWidth(), RichEdit1->viewport()->width());
    }
}

} // namespace
} // namespace korvane
