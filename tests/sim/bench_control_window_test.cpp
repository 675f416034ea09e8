/*
 * Checks the simulator's bench control window. Its buttons and cable box call the BenchActions it
 * is given, and its fault controls set the ControllerEmulation's faults. PlaceBenchWindow puts the
 * window expanded beside a 1024 wide main window when there is room, and otherwise collapsed in
 * the top-right corner. The title strip drags the window while keeping it within the screen, and
 * the expand button toggles the shape. Widgets are found by object name, so the names used here
 * must match the window's.
 */
#include "sim/bench_control_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

// Failures name the places in pixels.
void PrintTo(const QPoint& point, std::ostream* os) {
    *os << "(" << point.x() << ", " << point.y() << ")";
}

// Failures show a QRect as its top-left corner and its size.
void PrintTo(const QRect& rect, std::ostream* os) {
    *os << "(" << rect.x() << ", " << rect.y() << ") " << rect.width() << " x " << rect.height();
}

namespace korvane {

// Names the shape in failure messages.
void PrintTo(BenchWindowShape shape, std::ostream* os) {
    *os << (shape == BenchWindowShape::Expanded ? "Expanded" : "Collapsed");
}

namespace {

// Counts each action the window triggers; camera_cable keeps the values it was given in order.
struct Counts {
    int pulls = 0;
    int plug_ins = 0;
    int power_cycles = 0;
    std::vector<bool> camera_cable;
};

// The lambdas capture counts by reference, so counts must outlive the window holding them.
BenchActions countingActions(Counts& counts) {
    BenchActions actions;
    actions.pull_plug = [&counts] { ++counts.pulls; };
    actions.plug_back_in = [&counts] { ++counts.plug_ins; };
    actions.power_cycle = [&counts] { ++counts.power_cycles; };
    actions.camera_unplugged = [&counts](bool out) { counts.camera_cable.push_back(out); };
    return actions;
}

// Finds a child by object name. A missing one fails the test but still returns null, so callers
// check before use.
template <typename Widget> Widget* child(QWidget& window, const char* name) {
    auto* widget = window.findChild<Widget*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

TEST(BenchControlWindow, PullAndPlugBackInTakeTurns) {
    ControllerEmulation controller;
    Counts counts;
    BenchControlWindow window(controller, countingActions(counts));
    auto* pull = child<QPushButton>(window, "PullPlug");
    auto* plug_in = child<QPushButton>(window, "PlugBackIn");
    ASSERT_TRUE(pull && plug_in);
    // Only one of the two buttons is enabled at a time, starting with the pull.
    EXPECT_TRUE(pull->isEnabled());
    EXPECT_FALSE(plug_in->isEnabled());

    pull->click();
    EXPECT_EQ(counts.pulls, 1);
    EXPECT_FALSE(pull->isEnabled());
    EXPECT_TRUE(plug_in->isEnabled());

    plug_in->click();
    EXPECT_EQ(counts.plug_ins, 1);
    EXPECT_TRUE(pull->isEnabled());
    EXPECT_FALSE(plug_in->isEnabled());
    // Plugging back in adds no pull and no power cycle.
    EXPECT_EQ(counts.pulls, 1);
    EXPECT_EQ(counts.power_cycles, 0);
}

TEST(BenchControlWindow, TheCameraCableIsPulledAndPutBack) {
    ControllerEmulation controller;
    Counts counts;
    BenchControlWindow window(controller, countingActions(counts));
    auto* cable = child<QCheckBox>(window, "CameraCablePulled");
    ASSERT_NE(cable, nullptr);
    EXPECT_FALSE(cable->isChecked());
    // Two clicks check and then uncheck the box, reporting true and then false.
    cable->click();
    cable->click();
    EXPECT_EQ(counts.camera_cable, (std::vector<bool>{true, false}));
}

TEST(BenchControlWindow, PowerCycleButtonCyclesThePower) {
    ControllerEmulation controller;
    Counts counts;
    BenchControlWindow window(controller, countingActions(counts));
    auto* power = child<QPushButton>(window, "PowerCycle");
    ASSERT_NE(power, nullptr);
    power->click();
    EXPECT_EQ(counts.power_cycles, 1);
    // A power cycle is its own action, not a pull followed by a plug-in.
    EXPECT_EQ(counts.pulls + counts.plug_ins, 0);
}

// operate works the window's controls, and holds checks the controller's faults afterwards.
struct FaultControlCase {
    const char* name;
    std::function<void(QWidget&)> operate;
    std::function<bool(const ControllerFaults&)> holds;

    friend void PrintTo(const FaultControlCase& c, std::ostream* os) { *os << c.name; }
};

void tick(QWidget& window, const char* name) {
    // setChecked leaves the box checked whatever its state, which a click would not.
    if (auto* box = child<QCheckBox>(window, name)) {
        box->setChecked(true);
    }
}

void chooseSplit(QWidget& window, int index) {
    // Going by the cases, index 0 is ReplySplit::None, 1 is EveryByte and 2 is Cycling.
    if (auto* combo = child<QComboBox>(window, "ReplySplit")) {
        combo->setCurrentIndex(index);
    }
}

class FaultControls : public ::testing::TestWithParam<FaultControlCase> {};

TEST_P(FaultControls, SwitchExactlyTheirFault) {
    ControllerEmulation controller;
    Counts counts;
    BenchControlWindow window(controller, countingActions(counts));
    GetParam().operate(window);
    // The faults are read from the controller the window was built on.
    EXPECT_TRUE(GetParam().holds(controller.faults()));
}

// True when the split is the given one and no other fault is on.
bool onlySplit(const ControllerFaults& f, ReplySplit split) {
    return f.split == split && !f.merge_pairs && !f.silent && !f.garble;
}

// WholeAgain checks that returning to index 0 clears a split. GarbleWithCycling checks that two
// faults combine without turning on others.
INSTANTIATE_TEST_SUITE_P(
    Controls, FaultControls,
    ::testing::Values(FaultControlCase{"EveryByte", [](QWidget& w) { chooseSplit(w, 1); },
                                       [](const ControllerFaults& f) {
                                           return onlySplit(f, ReplySplit::EveryByte);
                                       }},
                      FaultControlCase{"Cycling", [](QWidget& w) { chooseSplit(w, 2); },
                                       [](const ControllerFaults& f) {
                                           return onlySplit(f, ReplySplit::Cycling);
                                       }},
                      FaultControlCase{
                          "WholeAgain",
                          [](QWidget& w) {
                              chooseSplit(w, 2);
                              chooseSplit(w, 0);
                          },
                          [](const ControllerFaults& f) { return onlySplit(f, ReplySplit::None); }},
                      FaultControlCase{"MergePairs", [](QWidget& w) { tick(w, "MergePairs"); },
                                       [](const ControllerFaults& f) {
                                           return f.merge_pairs && !f.silent && !f.garble &&
                                                  f.split == ReplySplit::None;
                                       }},
                      FaultControlCase{"Silent", [](QWidget& w) { tick(w, "Silent"); },
                                       [](const ControllerFaults& f) {
                                           return f.silent && !f.merge_pairs && !f.garble &&
                                                  f.split == ReplySplit::None;
                                       }},
                      FaultControlCase{"GarbleWithCycling",
                                       [](QWidget& w) {
                                           chooseSplit(w, 2);
                                           tick(w, "Garble");
                                       },
                                       [](const ControllerFaults& f) {
                                           return f.garble && !f.merge_pairs && !f.silent &&
                                                  f.split == ReplySplit::Cycling;
                                       }}),
    [](const auto& info) { return std::string(info.param.name); });

// The available screen area, with the shape and geometry PlaceBenchWindow must choose for it.
struct PlacementCase {
    const char* name;
    QRect available_px;
    BenchWindowShape shape;
    QRect geometry_px;

    friend void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.name; }
};

class Placement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(Placement, BesideTheMainWindowWhenItFitsElseCollapsedInTheTopRightCorner) {
    // Fixed sizes make the expected geometry exact.
    const QSize expanded_size_px(300, 640);
    const QSize collapsed_size_px(140, 24);
    const BenchWindowPlacement placement =
        PlaceBenchWindow(GetParam().available_px, expanded_size_px, collapsed_size_px);
    EXPECT_EQ(placement.shape, GetParam().shape);
    EXPECT_EQ(placement.geometry_px, GetParam().geometry_px);
}

// With the 1024 wide main window at the left, 1324 = 1024 + 300 leaves just room for the expanded
// window at x 1024. At 1323 the window goes collapsed, flush right at 1323 - 140 = 1183; on 1024
// it goes to 884. A 30 px top panel moves the top to y 30.
INSTANTIATE_TEST_SUITE_P(Screens, Placement,
                         ::testing::Values(PlacementCase{"MainWindowFillsTheScreen",
                                                         {0, 0, 1024, 768},
                                                         BenchWindowShape::Collapsed,
                                                         {884, 0, 140, 24}},
                                           PlacementCase{"JustRoomBeside",
                                                         {0, 0, 1324, 768},
                                                         BenchWindowShape::Expanded,
                                                         {1024, 0, 300, 640}},
                                           PlacementCase{"OnePixelShortOfRoom",
                                                         {0, 0, 1323, 768},
                                                         BenchWindowShape::Collapsed,
                                                         {1183, 0, 140, 24}},
                                           PlacementCase{"BelowATopPanel",
                                                         {0, 30, 1920, 1050},
                                                         BenchWindowShape::Expanded,
                                                         {1024, 30, 300, 640}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ScreenCase {
    const char* name;
    QSize screen_px;
    BenchWindowShape shape;

    friend void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }
};

class OnScreen : public ::testing::TestWithParam<ScreenCase> {};

// The main window at (0, 0) shows nothing in its graph's title margin, above y 27 and right of
// x 800; everything else of it is the operator's.
TEST_P(OnScreen, TheWindowCoversNoneOfTheMainWindowsInstruments) {
    const QRect main_window_px(0, 0, 1024, 768);
    // A QRect built from two points includes both, so the corner runs from x 800 to 1023 and y 0
    // to 26, 224 x 27 px.
    const QRect free_corner_px(QPoint(800, 0), QPoint(1023, 26));
    const QRect available_px(QPoint(0, 0), GetParam().screen_px);
    ControllerEmulation controller;
    Counts counts;
    BenchControlWindow window(controller, countingActions(counts));
    auto* body = child<QWidget>(window, "Body");
    ASSERT_NE(body, nullptr);

    // placeOn uses the given area rather than the real screen.
    window.placeOn(available_px);
    const QRect placed_px = window.geometry();
    const QRect over_main_window_px = placed_px.intersected(main_window_px);
    // Any overlap with the main window must lie in the free corner; a collapsed window at x 884,
    // 140 x 24, does.
    EXPECT_TRUE(over_main_window_px.isEmpty() || free_corner_px.contains(over_main_window_px))
        << ::testing::PrintToString(placed_px);
    EXPECT_TRUE(available_px.contains(placed_px));
    EXPECT_EQ(window.shape(), GetParam().shape);
    // isVisibleTo tells whether the body would show, without the window itself being shown.
    EXPECT_EQ(body->isVisibleTo(&window), GetParam().shape == BenchWindowShape::Expanded);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, OnScreen,
    ::testing::Values(ScreenCase{"Narrow1024x768", {1024, 768}, BenchWindowShape::Collapsed},
                      ScreenCase{"Wide1400x768", {1400, 768}, BenchWindowShape::Expanded},
                      ScreenCase{"Wide1920x1080", {1920, 1080}, BenchWindowShape::Expanded}),
    [](const auto& info) { return std::string(info.param.name); });

// The event goes straight to the widget, with the position mapped into its coordinates. The button
// causing the event is always left, and buttons gives those held.
void sendMouse(QWidget& widget, QEvent::Type type, QPoint global_px, Qt::MouseButtons buttons) {
    QMouseEvent event(type, widget.mapFromGlobal(global_px), global_px, Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &event);
}

struct DragCase {
    const char* name;
    // The pointer's way from the press, the last one where it is let go.
    std::vector<QPoint> travel_px;
    // Where the window ends, from where it started and the screen's available area.
    std::function<QPoint(QPoint, QRect, QSize)> end_px;

    friend void PrintTo(const DragCase& c, std::ostream* os) { *os << c.name; }
};

class TitleStripDrag : public ::testing::TestWithParam<DragCase> {};

TEST_P(TitleStripDrag, MovesTheWindowByThePointersTravelAndKeepsItOnScreen) {
    ControllerEmulation controller;
    Counts counts;
    BenchControlWindow window(controller, countingActions(counts));
    auto* strip = child<QWidget>(window, "TitleStrip");
    ASSERT_NE(strip, nullptr);
    // The real screen's area, on which the clamped end places depend.
    const QRect available_px = window.screen()->availableGeometry();
    window.placeOn(available_px);
    window.show();
    const QPoint start_px(200, 150);
    // The move after placeOn sets a known start from which the travel is measured.
    window.move(start_px);

    const QPoint press_px = strip->mapToGlobal(strip->rect().center());
    sendMouse(*strip, QEvent::MouseButtonPress, press_px, Qt::LeftButton);
    for (const QPoint& travel_px : GetParam().travel_px) {
        sendMouse(*strip, QEvent::MouseMove, press_px + travel_px, Qt::LeftButton);
    }
    sendMouse(*strip, QEvent::MouseButtonRelease, press_px + GetParam().travel_px.back(),
              Qt::NoButton);
    // The window must end at its start plus the last travel, clamped to the area.
    EXPECT_EQ(window.pos(), GetParam().end_px(start_px, available_px, window.size()));
    // Let go, the pointer no longer drags it.
    sendMouse(*strip, QEvent::MouseMove, press_px, Qt::NoButton);
    EXPECT_EQ(window.pos(), GetParam().end_px(start_px, available_px, window.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Drags, TitleStripDrag,
    ::testing::Values(DragCase{"LeftAndDown",
                               {{-70, 45}},
                               [](QPoint start, QRect, QSize) { return start + QPoint(-70, 45); }},
                      DragCase{"InStepsEndingRightAndUp",
                               {{5, 5}, {40, -20}, {90, -60}},
                               [](QPoint start, QRect, QSize) { return start + QPoint(90, -60); }},
                      DragCase{"PastTheBottomRight",
                               {{5000, 5000}},
                               [](QPoint, QRect available, QSize size) {
                                   // bottomRight includes its pixel, so adding (1, 1) and
                                   // subtracting the size puts the window's far corner on the
                                   // area's last pixel.
                                   return available.bottomRight() + QPoint(1, 1) -
                                          QPoint(size.width(), size.height());
                               }},
                      DragCase{"PastTheTopLeft",
                               {{-5000, -5000}},
                               [](QPoint, QRect available, QSize) { return available.topLeft(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BenchControlWindow, ItsButtonExpandsAndCollapsesItUnderThePointer) {
    ControllerEmulation controller;
    Counts counts;
    BenchControlWindow window(controller, countingActions(counts));
    auto* strip = child<QWidget>(window, "TitleStrip");
    auto* body = child<QWidget>(window, "Body");
    auto* expand = child<QToolButton>(window, "ExpandButton");
    ASSERT_TRUE(strip && body && expand);
    window.placeOn(window.screen()->availableGeometry());
    window.show();
    // The rest of the test relies on the test screen being too narrow for the expanded window.
    ASSERT_EQ(window.shape(), BenchWindowShape::Collapsed) << "the test screen is narrow";
    const QRect collapsed_px = window.geometry();
    EXPECT_FALSE(body->isVisible());
    // Collapsed, the window is only as high as its strip.
    EXPECT_EQ(collapsed_px.height(), strip->height());

    expand->click();
    EXPECT_EQ(window.shape(), BenchWindowShape::Expanded);
    EXPECT_TRUE(body->isVisible());
    EXPECT_EQ(window.height(), strip->height() + body->height());
    EXPECT_GT(body->height(), 0);
    // Expanding grows the window downward and keeps its top-right corner, so the expand button
    // stays under the pointer.
    EXPECT_EQ(window.geometry().topRight(), collapsed_px.topRight()) << "the button stays put";

    expand->click();
    EXPECT_EQ(window.shape(), BenchWindowShape::Collapsed);
    EXPECT_FALSE(body->isVisible());
    // Collapsing again restores exactly the earlier geometry.
    EXPECT_EQ(window.geometry(), collapsed_px);
}

} // namespace
} // namespace korvane
