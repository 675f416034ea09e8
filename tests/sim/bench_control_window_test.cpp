#include "sim/bench_control_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace korvane {
namespace {

struct Counts {
    int pulls = 0;
    int plug_ins = 0;
    int power_cycles = 0;
    std::vector<bool> camera_cable;
};

BenchActions countingActions(Counts& counts) {
    BenchActions actions;
    actions.pull_plug = [&counts] { ++counts.pulls; };
    actions.plug_back_in = [&counts] { ++counts.plug_ins; };
    actions.power_cycle = [&counts] { ++counts.power_cycles; };
    actions.camera_unplugged = [&counts](bool out) { counts.camera_cable.push_back(out); };
    return actions;
}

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
    EXPECT_EQ(counts.pulls + counts.plug_ins, 0);
}

struct FaultControlCase {
    const char* name;
    std::function<void(QWidget&)> operate;
    std::function<bool(const ControllerFaults&)> holds;

    friend void PrintTo(const FaultControlCase& c, std::ostream* os) { *os << c.name; }
};

void tick(QWidget& window, const char* name) {
    if (auto* box = child<QCheckBox>(window, name)) {
        box->setChecked(true);
    }
}

void chooseSplit(QWidget& window, int index) {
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
    EXPECT_TRUE(GetParam().holds(controller.faults()));
}

bool onlySplit(const ControllerFaults& f, ReplySplit split) {
    return f.split == split && !f.merge_pairs && !f.silent && !f.garble;
}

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

TEST(BenchControlWindow, SitsInTheTopRightCornerOfTheAvailableArea) {
    ControllerEmulation controller;
    Counts counts;
    BenchControlWindow window(controller, countingActions(counts));
    const QRect available(0, 0, 1024, 768);
    window.show();
    window.placeAtTopRight(available);
    const QRect frame = window.frameGeometry();
    EXPECT_TRUE(available.contains(frame)) << frame.x() << "," << frame.y();
    EXPECT_EQ(frame.right(), available.right());
    EXPECT_EQ(frame.top(), available.top());
    EXPECT_LE(frame.width(), available.width() / 3) << "a small window";
}

} // namespace
} // namespace korvane
