/*
 * Checks how the main window shows, stores and restores the anamorphic de-squeeze mode and the
 * cross-hair, using a fake camera, settings store and window built by WindowUnderTest. Each test
 * builds a Bench, often delivers a frame, then drives menu actions, radio buttons, timer ticks or
 * handlers directly and reads the widgets and KorvaneState back. The picture geometry, the mode
 * label and the Button6 caption change only once frames arrive, while the chosen factor is written
 * to the settings at once. The remaining tests cover the end of start-up, the measure area, lens
 * memory recall and the language switch.
 */
#include "app/camera_tools.h"
#include "app/focus_keypads.h"
#include "app/graph_tools.h"
#include "app/measure_tools.h"
#include "app/paint_box.h"
#include "platform/bar_indicator.h"
#include "tests/app/window_under_test.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <vector>

namespace korvane {
namespace {

// A camera frame whose green byte names its band of five rows (0..239), so a row of a picture
// shown 240 high names the row it is.
struct BandedFrame {
    // Rows 0..4 get green 0, rows 5..9 green 1, and so on. ShownPicture expects red 200 and blue
    // 10 from these bytes, so the first byte of each triple ends up shown as blue.
    BandedFrame() : bytes(static_cast<std::size_t>(CapWidth) * CapHeight * 3) {
        for (int y = 0; y < CapHeight; ++y) {
            for (int x = 0; x < CapWidth; ++x) {
                std::uint8_t* p = &bytes[(static_cast<std::size_t>(y) * CapWidth + x) * 3];
                p[0] = 10;
                p[1] = static_cast<std::uint8_t>(y / 5);
                p[2] = 200;
            }
        }
    }
    // Rows are tightly packed, so the stride is three bytes per pixel times the width.
    FrameView view() const { return {bytes.data(), CapWidth, CapHeight, CapWidth * 3}; }
    std::vector<std::uint8_t> bytes;
};

struct Bench : WindowUnderTest {
    // By default there is one camera named "UI-1" and empty settings text. The names are set
    // before FormCreate and the first Timer1Timer tick, so both run with them.
    explicit Bench(const std::vector<std::string>& cameras = {"UI-1"},
                   const std::string& settings = {})
        : WindowUnderTest(settings) {
        capture.names = cameras;
        form.FormCreate();
        form.Timer1Timer();
    }
    // Looks a widget up by object name. findChild gives null when no child has that name, and the
    // callers dereference the result directly.
    template <typename T = QWidget> T* find(const char* name) {
        return form.findChild<T*>(QString::fromLatin1(name));
    }
    QRect picture() { return find("Image1")->geometry(); }
    QString button() { return find<QToolButton>("Button6")->text(); }
    QLabel* label() { return find<QLabel>("Label6"); }
    // Each call pushes one banded frame through the fake capture, as a live camera would.
    void frame() { capture.deliver(camera.view()); }
    void choose(const char* item) { find<QAction>(item)->trigger(); }
    // Clicks the radio button at this position in RadioGroup1. In these tests index 0 is the
    // horizontal fit and index 1 the vertical fit, the one whose label ends in "(vertical fit)".
    void fit(int index) {
        find<QGroupBox>("RadioGroup1")->findChildren<QRadioButton*>()[index]->click();
    }
    BandedFrame camera;
};

struct ChoiceCase {
    const char* name;
    const char* item;
    // Index of the fit radio button clicked before the frame and the menu choice.
    int fit;
    int code;
    // Expected geometry of Image1 after the choice.
    QRect picture;
    bool label_visible;
    const char* label;
    const char* button;
    // ScaleImageX is expected to equal this width divided by 640.
    int frame_width;
};

class MenuChoice : public ::testing::TestWithParam<ChoiceCase> {};

// Sets the fit and delivers a frame before choosing, so the choice takes effect at once. The
// result must survive the SpeedButton30 and BitBtn10 round trip, and a later frame must draw at
// the chosen size.
TEST_P(MenuChoice, WithFramesIsShownAtOnceAndStored) {
    const ChoiceCase& c = GetParam();
    Bench bench;
    bench.fit(c.fit);
    bench.frame();
    bench.choose(c.item);
    EXPECT_EQ(bench.state().SetupSettings.Squeeze, c.code);
    EXPECT_EQ(bench.station.settingsLine(15), std::to_string(c.code));
    EXPECT_EQ(bench.picture(), c.picture);
    EXPECT_EQ(bench.label()->isVisibleTo(&bench.form), c.label_visible);
    if (c.label_visible) {
        EXPECT_EQ(bench.label()->text().toStdString(), c.label);
    }
    EXPECT_EQ(bench.button().toStdString(), c.button);
    // The factor on the button caption must be the start of the menu item's text.
    EXPECT_TRUE(bench.find<QAction>(c.item)->text().startsWith(bench.button()))
        << "the menu names the factor it sets: "
        << bench.find<QAction>(c.item)->text().toStdString();
    // A frame arrives between the two clicks, so the return is checked with frames still coming
    // in.
    bench.form.SpeedButton30Click();
    bench.frame();
    bench.form.BitBtn10Click();
    EXPECT_EQ(bench.picture(), c.picture) << "back from full screen in the mode in force";
    EXPECT_EQ(bench.label()->isVisibleTo(&bench.form), c.label_visible);
    bench.frame();
    // After the next frame the PaintBox image has exactly the size of the picture rectangle.
    EXPECT_EQ(bench.form.findChild<PaintBox*>(QStringLiteral("Image1"))->image().size(),
              c.picture.size());
    // With a frame width of 1600 this is 2.5; with the 800 used in the vertical cases it is 1.25.
    EXPECT_DOUBLE_EQ(bench.state().SetupSettings.ScaleImageX, c.frame_width / 640.0)
        << "the working frame";
}

// Under horizontal fit the height is 480 divided by the factor, with top (480 - height) / 2. At
// 2.0 that gives 240 rows at top 120; at 1.85, 480/1.85 = 259.46 gives 259 rows at top 110.
// Vertical fit and Off keep 640x480 at (2, 2). Test names come from each case's name field.
INSTANTIATE_TEST_SUITE_P(
    Table, MenuChoice,
    ::testing::Values(ChoiceCase{"X20Horizontal",
                                 "N20Xdesqueeze1",
                                 0,
                                 2,
                                 {2, 120, 640, 240},
                                 true,
                                 "2.0 x anamorphic de-squeeze",
                                 "2.0 X",
                                 1600},
                      ChoiceCase{"X13Horizontal",
                                 "MenuItem1",
                                 0,
                                 1,
                                 {2, 60, 640, 360},
                                 true,
                                 "1.3 x anamorphic de-squeeze",
                                 "1.3 X",
                                 1600},
                      ChoiceCase{"X185FromTheMenu",
                                 "N185Xdesqueeze1",
                                 0,
                                 4,
                                 {2, 110, 640, 259},
                                 true,
                                 "1.85 x anamorphic de-squeeze",
                                 "1.85 X",
                                 1600},
                      ChoiceCase{"X165Vertical",
                                 "N165Xdesqueeze1",
                                 1,
                                 5,
                                 {2, 2, 640, 480},
                                 true,
                                 "1.65 x anamorphic de-squeeze (vertical fit)",
                                 "1.65 X",
                                 800},
                      ChoiceCase{"X15Vertical",
                                 "N15Xdesqueeze1",
                                 1,
                                 3,
                                 {2, 2, 640, 480},
                                 true,
                                 "1.5 x anamorphic de-squeeze (vertical fit)",
                                 "1.5 X",
                                 800},
                      ChoiceCase{"Off", "Off1", 1, 0, {2, 2, 640, 480}, false, "", "Off", 1600}),
    [](const auto& info) { return std::string(info.param.name); });

// Without any frame the choice reaches only the settings: the picture, the caption and the label
// stay as for Off.
TEST(MenuChoice, WithoutFramesIsOnlyStoredAndAFitChangeWritesNothing) {
    Bench bench;
    bench.choose("N20Xdesqueeze1");
    EXPECT_EQ(bench.station.settingsLine(15), "2");
    EXPECT_EQ(bench.picture(), QRect(2, 2, 640, 480));
    EXPECT_EQ(bench.button(), QStringLiteral("Off"));
    EXPECT_FALSE(bench.label()->isVisibleTo(&bench.form));

    // The whole settings file is captured before the fit change, so any write at all shows up as a
    // difference.
    const std::string stored = bench.station.read("Korvane.ini");
    bench.fit(1);
    // The fit is kept in memory in SqueezeFit even though nothing is written.
    EXPECT_EQ(bench.state().SetupSettings.SqueezeFit, 1);
    EXPECT_EQ(bench.station.read("Korvane.ini"), stored);
    EXPECT_EQ(bench.picture(), QRect(2, 2, 640, 480));
}

// With frames arriving, switching the fit redraws at once and changes the label, but leaves the
// settings file untouched.
TEST(FitChoice, WithFramesIsShownAtOnceButNotWritten) {
    Bench bench;
    bench.frame();
    bench.choose("N20Xdesqueeze1");
    const std::string stored = bench.station.read("Korvane.ini");
    bench.fit(1);
    EXPECT_EQ(bench.picture(), QRect(2, 2, 640, 480));
    EXPECT_EQ(bench.label()->text(), QStringLiteral("2.0 x anamorphic de-squeeze (vertical fit)"));
    EXPECT_EQ(bench.station.read("Korvane.ini"), stored);
    bench.fit(0);
    // Back on the horizontal fit the 2.0 picture returns: 240 rows at top 120.
    EXPECT_EQ(bench.picture(), QRect(2, 120, 640, 240));
}

TEST(ShownPicture, StandsOnBlackWithTheFrameInItsRows) {
    Bench bench;
    // The cross-hair is switched off through CHSwitch, so no cross-hair lines are drawn over the
    // sampled pixels.
    bench.state().SetupSettings.CrossHair = false;
    bench.form.measureTools().CHSwitch();
    bench.frame();
    bench.choose("N20Xdesqueeze1");
    // A frame after the choice draws the picture in the 2.0 mode.
    bench.frame();
    QWidget* panel = bench.find("Panel1");
    const QImage shown = panel->grab().toImage();
    // 644x484 is the 640x480 picture area plus the 2-pixel margin that puts Image1 at (2, 2).
    ASSERT_EQ(shown.size(), QSize(644, 484));
    const int x = 600; // clear of the lamp, the mode label and the start-up label
    for (const int y : {2, 60, 119, 360, 420, 481}) {
        // The alpha byte is masked off, so only pure black RGB passes.
        EXPECT_EQ(shown.pixel(x, y) & 0xFFFFFF, 0u) << "black outside the picture, row " << y;
    }
    // Panel row y shows picture row y - 120. Each of the 240 shown rows falls in its own band of
    // the frame, so its green value equals the picture row number.
    for (const int y : {120, 121, 240, 359}) {
        const QRgb pixel = shown.pixel(x, y);
        EXPECT_EQ(qGreen(pixel), y - 120) << "picture row " << y - 120;
        EXPECT_EQ(qRed(pixel), 200);
        EXPECT_EQ(qBlue(pixel), 10);
    }
}

TEST(Button6, OpensTheMenuUnderIt) {
    Bench bench;
    auto* button = bench.find<QToolButton>("Button6");
    // Panel14 and the form are shown first, so the button has a real screen position and the menu
    // can become visible.
    bench.find("Panel14")->show();
    bench.form.show();
    button->click();
    auto* menu = bench.find<QMenu>("PopupMenu3");
    ASSERT_TRUE(menu->isVisible());
    // The menu opens with its left edge at the button's left edge in screen coordinates.
    EXPECT_EQ(menu->pos().x(), button->mapToGlobal(QPoint(0, 0)).x());
    menu->hide();
}

struct InitCase {
    const char* name;
    std::vector<std::string> cameras;
    bool actuator;
    bool end_stop;
    // Whether one frame is delivered before the ticks.
    bool frames;
    // Number of direct Timer4Timer calls.
    int ticks;
    // Whether start-up is expected to be over after those ticks.
    bool ends;
    QRect picture; // with 2.0 x horizontal stored
};

class EndOfInitialisation : public ::testing::TestWithParam<InitCase> {};

TEST_P(EndOfInitialisation, EndsWhenThePresentDevicesAreReadyAndShowsTheStoredMode) {
    const InitCase& c = GetParam();
    Bench bench(c.cameras);
    // Squeeze is set straight in the state, so the picture shown when start-up ends comes from the
    // stored mode.
    bench.state().SetupSettings.Squeeze = 2;
    bench.state().IOWaarden.ActuatorPresent = c.actuator;
    bench.state().EindsstandBereikt = c.end_stop;
    if (c.frames) {
        bench.frame();
    }
    for (int tick = 0; tick < c.ticks; ++tick) {
        bench.form.Timer4Timer();
    }
    // While start-up runs, Timer4, Label4 and progbar7 stay active or visible; when it ends, all
    // three stop or hide together.
    EXPECT_EQ(bench.find<QTimer>("Timer4")->isActive(), !c.ends);
    EXPECT_EQ(bench.find("Label4")->isVisibleTo(&bench.form), !c.ends);
    EXPECT_EQ(bench.find("progbar7")->isVisibleTo(&bench.form), !c.ends);
    EXPECT_EQ(bench.picture(), c.picture);
    if (!c.ends) {
        // The bar counts ticks but stops at 250, so the 300-tick case shows 250.
        EXPECT_EQ(bench.find<BarIndicator>("progbar7")->value(), std::min(c.ticks, 250));
    }
}

// Start-up ends on the first tick when no devices are present or when every present device is
// ready. A camera without frames, or an actuator short of its end stop, keeps it running with the
// picture at full size.
INSTANTIATE_TEST_SUITE_P(
    Table, EndOfInitialisation,
    ::testing::Values(
        InitCase{"NeitherDeviceFirstTick", {}, false, false, false, 1, true, {2, 120, 640, 240}},
        InitCase{"BothReady", {"UI-1"}, true, true, true, 1, true, {2, 120, 640, 240}},
        InitCase{"CameraWithoutFrames", {"UI-1"}, false, false, false, 40, false, {2, 2, 640, 480}},
        InitCase{"EndStopNeverReached", {}, true, false, false, 300, false, {2, 2, 640, 480}},
        InitCase{"ActuatorAtEndStopNoCamera", {}, true, true, false, 1, true, {2, 120, 640, 240}}),
    [](const auto& info) { return std::string(info.param.name); });

struct CrossHairCase {
    const char* name;
    bool on_before;
    // Caption that BitBtn52 shows after the click.
    const char* caption;
    // Window colour of Panel26 after the click.
    QColor panel;
    const char* stored;
};

class CrossHairSwitch : public ::testing::TestWithParam<CrossHairCase> {};

TEST_P(CrossHairSwitch, TogglesShowsAndStores) {
    const CrossHairCase& c = GetParam();
    Bench bench;
    bench.state().SetupSettings.CrossHair = c.on_before;
    bench.frame();
    bench.find<QPushButton>("BitBtn52")->click();
    const bool on = !c.on_before;
    EXPECT_EQ(bench.state().SetupSettings.CrossHair, on);
    EXPECT_EQ(bench.find<QPushButton>("BitBtn52")->text(), QString::fromLatin1(c.caption));
    EXPECT_EQ(bench.find("Panel26")->palette().color(QPalette::Window), c.panel);
    EXPECT_EQ(bench.station.settingsLine(13), c.stored);
    for (const char* line : {"Shape2", "Shape3"}) {
        EXPECT_EQ(bench.find(line)->isVisibleTo(&bench.form), on) << line << " at once";
    }
    // A display tick must not undo the visibility set by the click.
    bench.form.Timer3Timer();
    for (const char* line : {"Shape2", "Shape3"}) {
        EXPECT_EQ(bench.find(line)->isVisibleTo(&bench.form), on) << line << " after a tick";
    }
    if (on) {
        // When on, the vertical line Shape3 sits at the horizontal centre of Shape1 and the
        // horizontal line Shape2 at its vertical centre.
        const QRect area = bench.find("Shape1")->geometry();
        EXPECT_EQ(bench.find("Shape3")->x(), area.left() + area.width() / 2);
        EXPECT_EQ(bench.find("Shape2")->y(), area.top() + area.height() / 2);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, CrossHairSwitch,
    ::testing::Values(CrossHairCase{"SwitchedOff", true, "Off", QColor(0xF0, 0xF0, 0xF0), "0"},
                      CrossHairCase{"SwitchedOn", false, "On", QColor(0xF7, 0x0A, 0x26), "1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CrossHairSwitch, StoredStateIsShownAtStartUp) {
    std::string stored;
    {
        // The cross-hair starts on, so one click in the first Bench stores it off. That settings
        // text then starts the second Bench.
        Bench first;
        first.find<QPushButton>("BitBtn52")->click();
        ASSERT_FALSE(first.state().SetupSettings.CrossHair);
        stored = first.station.read("Korvane.ini");
    }
    Bench bench({"UI-1"}, stored);
    EXPECT_EQ(bench.find<QPushButton>("BitBtn52")->text(), QStringLiteral("Off"));
    EXPECT_FALSE(bench.find("Shape2")->isVisibleTo(&bench.form));
}

struct AreaCase {
    const char* name;
    const char* item;
    int fit;
    int click_y;
    // Row in display rows, 0..479, whatever the shown height.
    int area_y;  // display rows
    QRect drawn; // the rectangle on the panel after the display tick
};

class MeasureArea : public ::testing::TestWithParam<AreaCase> {};

TEST_P(MeasureArea, IsChosenAndDrawnOnTheRowsOfTheShownPicture) {
    const AreaCase& c = GetParam();
    Bench bench;
    // MSx and MSy give the measure area's size; the click is always at column 320.
    bench.state().SetupSettings.MSx = 100;
    bench.state().SetupSettings.MSy = 100;
    bench.fit(c.fit);
    bench.frame();
    bench.choose(c.item);
    // A click on the middle row of the shown picture maps to display row 240. Row 120 is the
    // middle of the 240 rows shown at 2.0, and row 180 the middle of the 360 rows shown at 1.3.
    bench.form.Image1MouseDown(320, c.click_y);
    EXPECT_EQ(bench.state().MeasureAreaY, c.area_y);
    bench.frame();
    bench.form.Timer3Timer();
    EXPECT_EQ(bench.find("Shape1")->geometry(), c.drawn);
}

// Off draws a 40x40 square. Horizontal fit divides the drawn height by the factor (20 at 2.0, 30
// at 1.3); vertical fit doubles the width to 80 at 2.0.
INSTANTIATE_TEST_SUITE_P(
    Table, MeasureArea,
    ::testing::Values(AreaCase{"Off", "Off1", 0, 240, 240, {300, 220, 40, 40}},
                      AreaCase{"X20Horizontal", "N20Xdesqueeze1", 0, 120, 240, {300, 228, 40, 20}},
                      AreaCase{"X13Horizontal", "MenuItem1", 0, 180, 240, {300, 223, 40, 30}},
                      AreaCase{"X20Vertical", "N20Xdesqueeze1", 1, 240, 240, {280, 220, 80, 40}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LensMemory, RecallShowsTheRecalledMode) {
    Bench bench;
    bench.frame();
    bench.choose("N20Xdesqueeze1");
    // The mode is saved under these two arguments and then switched off, so the recall with the
    // same arguments has to bring the 2.0 mode back.
    bench.form.keypads().WritePrevious(50.0, 1234);
    bench.choose("Off1");
    ASSERT_EQ(bench.button(), QStringLiteral("Off"));
    bench.form.keypads().RecallPrevious(50.0, 1234);
    EXPECT_EQ(bench.state().SetupSettings.Squeeze, 2);
    EXPECT_EQ(bench.picture(), QRect(2, 120, 640, 240));
    EXPECT_EQ(bench.button(), QStringLiteral("2.0 X"));
}

TEST(LensMemory, RecallShowsTheRecalledGainsAndZoomOnTheirBars) {
    Bench bench;
    bench.frame();
    korvane::Setup& s = bench.state().SetupSettings;
    s.Gain = 40;
    s.GraphGain = 7;
    s.MeetZoomFactor = 3;
    bench.form.keypads().WritePrevious(50.0, 1234);
    // Each value is stepped up after the save, so the recall must visibly put the bars back.
    bench.form.cameraTools().SpeedButton31Click();  // gain up
    bench.form.graphTools().SpeedButton37Click();   // graph gain up
    bench.form.measureTools().SpeedButton20Click(); // zoom up
    bench.form.keypads().RecallPrevious(50.0, 1234);
    EXPECT_EQ(bench.find<BarIndicator>("ProgBar3")->value(), 40);
    EXPECT_EQ(bench.find<BarIndicator>("ProgBar4")->value(), 7);
    EXPECT_EQ(bench.find<BarIndicator>("ProgBar1")->value(), 3);
    // The fake capture's contrast follows the gain.
    EXPECT_EQ(bench.capture.contrast, 40) << "the camera works at the recalled gain";
    bench.form.cameraTools().SpeedButton31Click();
    // One gain step adds 5.
    EXPECT_EQ(s.Gain, 45) << "the next step starts from the recalled gain";
    EXPECT_EQ(bench.find<BarIndicator>("ProgBar3")->value(), 45);
}

TEST(LanguageSwitch, KeepsNamingTheModeAndTheCrossHair) {
    Bench bench;
    bench.frame();
    bench.choose("N20Xdesqueeze1");
    // The cross-hair is switched off, so its "Off" caption is among the texts translated.
    bench.find<QPushButton>("BitBtn52")->click();
    bench.form.information().Chinese1Click();
    // The factor caption is the same in both languages, while the label and the cross-hair caption
    // are translated and come back in English.
    EXPECT_EQ(bench.button(), QStringLiteral("2.0 X"));
    EXPECT_EQ(bench.label()->text(), QString::fromUtf8("2.0×变形去挤"));
    EXPECT_EQ(bench.find<QPushButton>("BitBtn52")->text(), QString::fromUtf8("关闭"));
    bench.form.information().English1Click();
    EXPECT_EQ(bench.label()->text(), QStringLiteral("2.0 x anamorphic de-squeeze"));
    EXPECT_EQ(bench.find<QPushButton>("BitBtn52")->text(), QStringLiteral("Off"));
}

} // namespace
} // namespace korvane
