/*
 * Drives the main window's screen switching through button clicks and checks which tool panel
 * results. Each SwitchCase row sets up the devices in the shared state, clicks buttons by object
 * name, each of which must be visible to the form when clicked, and then requires that, of all the
 * ScreenDesigns panels, exactly the row's panel is visible. The state's QMenu flag must also match
 * the row, and on error rows Label3 must hold the row's text. Further tests cover the error text's
 * language, focus moves refused without the actuator, entering and leaving full screen, the macro
 * toggle with its stored setting and warning, and the focus menu's button order.
 */
#include "actuator/position_math.h"
#include "app/focus_menu.h"
#include "app/focus_scale_area.h"
#include "app/screens.h"
#include "tests/app/window_under_test.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace korvane {
namespace {

// One row of the switching table: the devices as they stand, the buttons pressed in turn, and
// the one tool screen visible afterwards with the focus-menu flag.
struct SwitchCase {
    const char* name;
    // Runs on the state before any click, to set which devices are present.
    std::function<void(KorvaneState&)> devices;
    std::vector<const char*> presses;
    Screen visible;
    bool focus_menu_is_home;
    // When set, Label3 must show exactly this text after the clicks; when null, the label is not
    // checked.
    const char* error_text = nullptr;
};

// Only the camera flag is set; the actuator counts as present unless its error slot is non-zero.
void allPresent(KorvaneState& state) {
    state.IOWaarden.CameraPresent = true;
}
void noCamera(KorvaneState& state) {
    state.IOWaarden.CameraPresent = false;
}
// A non-zero actuator error slot is enough to send the actuator-dependent buttons to the error
// screen.
void noActuator(KorvaneState& state) {
    allPresent(state);
    state.ErrorArray[ActuatorErrorSlot] = 1;
}

class ScreenSwitching : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(ScreenSwitching, ShowsExactlyTheScreenOfTheRow) {
    const SwitchCase& row = GetParam();
    WindowUnderTest window;
    row.devices(window.state());
    for (const char* button : row.presses) {
        QPushButton* pressed = window.form.findChild<QPushButton*>(QString::fromLatin1(button));
        ASSERT_NE(pressed, nullptr) << button;
        // isVisibleTo is relative to the form, which is never shown, so a button hidden on the
        // current screen fails here instead of being clicked unseen.
        ASSERT_TRUE(pressed->isVisibleTo(&window.form)) << button << " cannot be pressed";
        pressed->click();
    }
    // Every designed panel is checked, so a screen left visible alongside the expected one also
    // fails.
    for (const ScreenDesign& design : ScreenDesigns) {
        const auto* panel = window.form.findChild<QWidget*>(QString::fromLatin1(design.panel));
        ASSERT_NE(panel, nullptr) << design.panel;
        EXPECT_EQ(panel->isVisibleTo(&window.form), design.screen == row.visible) << design.panel;
    }
    EXPECT_EQ(window.state().QMenu, row.focus_menu_is_home);
    if (row.error_text != nullptr) {
        EXPECT_EQ(window.form.findChild<QLabel*>(QStringLiteral("Label3"))->text(),
                  QString::fromUtf8(row.error_text));
    }
}

// Measure tools and the preset screen return to whichever menu they were entered from. Leaving the
// error screen goes to the main tools with QMenu false, even when the focus-menu button led there.
INSTANTIATE_TEST_SUITE_P(
    Table, ScreenSwitching,
    ::testing::Values(
        SwitchCase{"FocusMenu", allPresent, {"SpeedButton8"}, Screen::FocusMenu, true},
        SwitchCase{"FocusMenuBack",
                   allPresent,
                   {"SpeedButton8", "SpeedButton47"},
                   Screen::MainTools,
                   false},
        SwitchCase{"MeasureToolsFromTheFocusMenuReturnThere",
                   allPresent,
                   {"SpeedButton8", "SpeedButton5", "SpeedButton18"},
                   Screen::FocusMenu,
                   true},
        SwitchCase{"MeasureToolsFromTheMainToolsReturnThere",
                   allPresent,
                   {"SpeedButton2", "SpeedButton18"},
                   Screen::MainTools,
                   false},
        SwitchCase{"GraphToolsBack",
                   allPresent,
                   {"SpeedButton4", "SpeedButton15"},
                   Screen::MainTools,
                   false},
        SwitchCase{"PresetScreenBackToTheFocusMenu",
                   allPresent,
                   {"SpeedButton8", "SpeedButton46", "SpeedButton40"},
                   Screen::FocusMenu,
                   true},
        SwitchCase{"ShutDownBack",
                   allPresent,
                   {"SpeedButton22", "SpeedButton24"},
                   Screen::MainTools,
                   false},
        SwitchCase{"Information", allPresent, {"SpeedButton19"}, Screen::Information, false},
        SwitchCase{"InformationBack",
                   allPresent,
                   {"SpeedButton19", "SpeedButton26"},
                   Screen::MainTools,
                   false},
        SwitchCase{"CameraTools", allPresent, {"SpeedButton7"}, Screen::CameraTools, false},
        SwitchCase{"CameraToolsBack",
                   allPresent,
                   {"SpeedButton7", "SpeedButton9"},
                   Screen::MainTools,
                   false},
        SwitchCase{"ZoomTrackingBack",
                   allPresent,
                   {"SpeedButton12", "BitBtn12"},
                   Screen::MainTools,
                   false},
        SwitchCase{"NoCamera",
                   noCamera,
                   {"SpeedButton7"},
                   Screen::Error,
                   false,
                   "No camera present, close the software and (re)connect the camera"},
        SwitchCase{"NoActuatorFocusMenu",
                   noActuator,
                   {"SpeedButton8"},
                   Screen::Error,
                   false,
                   "No actuator present"},
        SwitchCase{"NoActuatorZoomTracking",
                   noActuator,
                   {"SpeedButton12"},
                   Screen::Error,
                   false,
                   "No actuator present"},
        SwitchCase{"ErrorScreenBack",
                   noActuator,
                   {"SpeedButton8", "SpeedButton28"},
                   Screen::MainTools,
                   false}),
    [](const auto& info) { return std::string(info.param.name); });

// Chinese is chosen before the press, and the label takes the text of the language active at that
// moment.
TEST(ErrorScreen, TakesItsTextInTheLanguageActiveWhenPressed) {
    WindowUnderTest window;
    noActuator(window.state());
    window.form.information().Chinese1Click();
    window.form.focusMenu().SpeedButton8Click();
    EXPECT_EQ(window.form.findChild<QLabel*>(QStringLiteral("Label3"))->text(),
              QString::fromUtf8("没有驱动器目前"));
}

TEST(MovesWithoutTheActuator, LeaveTheScaleAndTheTargetAsTheyWere) {
    WindowUnderTest window;
    noActuator(window.state());
    // The actuator is marked absent both by its error slot and by ActuatorPresent.
    window.state().IOWaarden.ActuatorPresent = false;
    window.state().TargetLocation = 200000;
    window.state().Meting.FocusPosRuw = 4;
    window.state().SetupSettings.BFAfstand = 300000;
    // Four move requests are made: infinity, a click on each paint box, and SpeedButton29.
    window.form.focusScale().goToInfinity(); // infinity
    window.form.focusScale().PaintBox3MouseDown(600);
    window.form.focusScale().PaintBox2MouseDown(100);
    window.form.focusScale().SpeedButton29Click();
    // Neither the target nor the raw focus position changes, and nothing is written to the serial
    // port.
    EXPECT_EQ(window.state().TargetLocation, 200000);
    EXPECT_EQ(window.state().Meting.FocusPosRuw, 4);
    EXPECT_FALSE(window.state().FocusAtPreset) << "no preset marker for a move never made";
    EXPECT_TRUE(window.serial.written.empty());
    // Only one of the four requests may show a message.
    ASSERT_EQ(window.dialogs.shown.size(), 1u) << "the deliberate action is told, steps are not";
    EXPECT_EQ(window.dialogs.shown[0].text, "No actuator present");
}

} // namespace
} // namespace korvane

namespace korvane {
namespace {

struct FullScreenCase {
    const char* name;
    bool focus_menu_is_home;
    // Name of the menu panel that must be visible again after leaving full screen.
    const char* back_to;
};

class FullScreen : public ::testing::TestWithParam<FullScreenCase> {};

TEST_P(FullScreen, EnlargesThePictureAndReturnsToTheMenuItCameFrom) {
    WindowUnderTest window;
    allPresent(window.state());
    // Opening the focus menu first makes it the home menu; otherwise the main tools are home.
    if (GetParam().focus_menu_is_home) {
        window.form.focusMenu().SpeedButton8Click();
    }
    window.form.SpeedButton30Click();
    const auto widget = [&window](const char* name) {
        return window.form.findChild<QWidget*>(QString::fromLatin1(name));
    };
    EXPECT_TRUE(window.state().FullScreen);
    // In full screen, a 964×724 panel frames the 960×720 image, 4 px larger each way. The normal
    // frame is 644×484 around a 640×480 image.
    EXPECT_EQ(widget("Panel1")->geometry(), QRect(10, 2, 964, 724));
    EXPECT_EQ(widget("Image1")->size(), QSize(960, 720));
    // Both menus and the side panels are hidden whichever menu was home; only the exit button and
    // the two ProgBar controls remain.
    for (const char* hidden : {"Panel2", "Panel3", "Panel4", "Panel17"}) {
        EXPECT_FALSE(widget(hidden)->isVisibleTo(&window.form)) << hidden;
    }
    for (const char* shown : {"BitBtn10", "ProgBar5", "ProgBar6"}) {
        EXPECT_TRUE(widget(shown)->isVisibleTo(&window.form)) << shown;
    }
    // The shapes are resized to follow the larger picture: Shape2 is 954 wide (632 normally) and
    // Shape3 is 716 high (472 normally).
    EXPECT_EQ(widget("Shape2")->x(), 8);
    EXPECT_EQ(widget("Shape2")->width(), 954);
    EXPECT_EQ(widget("Shape3")->height(), 716);

    window.form.BitBtn10Click();
    EXPECT_FALSE(window.state().FullScreen);
    EXPECT_EQ(widget("Panel1")->geometry(), QRect(1, 2, 644, 484));
    EXPECT_EQ(widget("Image1")->size(), QSize(640, 480));
    // Only the menu named in the case is required to be visible again.
    EXPECT_TRUE(widget(GetParam().back_to)->isVisibleTo(&window.form));
    for (const char* shown : {"Panel2", "Panel3"}) {
        EXPECT_TRUE(widget(shown)->isVisibleTo(&window.form)) << shown;
    }
    for (const char* hidden : {"BitBtn10", "ProgBar5", "ProgBar6"}) {
        EXPECT_FALSE(widget(hidden)->isVisibleTo(&window.form)) << hidden;
    }
    EXPECT_EQ(widget("Shape2")->width(), 632);
    EXPECT_EQ(widget("Shape3")->height(), 472);
}

INSTANTIATE_TEST_SUITE_P(Cases, FullScreen,
                         ::testing::Values(FullScreenCase{"FromTheMainTools", false, "Panel4"},
                                           FullScreenCase{"FromTheFocusMenu", true, "Panel17"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace korvane

namespace korvane {
namespace {

struct MacroCase {
    const char* name;
    bool mount_short;
    // Number of messages expected when macro is switched on.
    std::size_t boxes;
};

class MacroToggle : public ::testing::TestWithParam<MacroCase> {};

TEST_P(MacroToggle, ShortensTheMountIsStoredAndWarnsOnTheLongMount) {
    WindowUnderTest window;
    window.form.FormCreate();
    window.dialogs.shown.clear();
    window.state().IOWaarden.MODShort = GetParam().mount_short;
    // MODDistance runs on the state with the case's mount setting before the first toggle.
    MODDistance(window.state());
    window.form.focusMenu().BitBtn53Click();
    EXPECT_TRUE(window.state().SetupSettings.Macro);
    EXPECT_EQ(window.state().MODLongLenght, 536);
    EXPECT_EQ(window.station.settingsLine(14), "1");
    // The mount warning appears only when the mount is not short, and only when switching on.
    ASSERT_EQ(window.dialogs.shown.size(), GetParam().boxes);
    if (GetParam().boxes > 0) {
        EXPECT_EQ(window.dialogs.shown[0].text, "The mount must be in the \"short\" position");
    }
    window.form.focusMenu().BitBtn53Click();
    EXPECT_FALSE(window.state().SetupSettings.Macro);
    EXPECT_EQ(window.state().MODLongLenght, 636);
    EXPECT_EQ(window.station.settingsLine(14), "0");
    EXPECT_EQ(window.dialogs.shown.size(), GetParam().boxes) << "switching off asks nothing";
}

INSTANTIATE_TEST_SUITE_P(Cases, MacroToggle,
                         ::testing::Values(MacroCase{"MountLong", false, 1},
                                           MacroCase{"MountShort", true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Buttons must appear left to right in this order, inside the menu's width.
TEST(FocusMenu, HoldsItsButtonsInTheTableOrder) {
    WindowUnderTest window;
    const char* order[] = {"SpeedButton47", "SpeedButton46", "BitBtn11",     "SpeedButton50",
                           "SpeedButton16", "SpeedButton41", "SpeedButton5", "BitBtn53",
                           "SpeedButton11", "BitBtn54"};
    auto* menu = window.form.findChild<QWidget*>(QStringLiteral("Panel17"));
    int previous_x = -1;
    for (const char* name : order) {
        auto* button = menu->findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        // Positions are mapped into menu coordinates, because a button may sit inside a child
        // widget.
        const int x = button->mapTo(menu, QPoint(0, 0)).x();
        EXPECT_GT(x, previous_x) << name;
        EXPECT_LE(x + button->width(), menu->width()) << name;
        // The next button must start after this right edge: one at x 0 with width 50 sets 50, so
        // the next must start at 51 or later.
        previous_x = x + button->width();
    }
}

} // namespace
} // namespace korvane
