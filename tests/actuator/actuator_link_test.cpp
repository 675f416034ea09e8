#include "actuator/actuator_link.h"

#include "platform/doubles/fake_serial_port.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvane {
namespace {

const std::string Stop = "E1000,0,500\r";
const std::string Zero = "Z0\r";

struct ReplyCase {
    const char* name;
    int previous_logic;
    int anti_dender;
    int target_location;
    std::vector<std::string> reads;
    int position; // PreviousLocation afterwards; starts at 999
    int logic;    // PreviousLogic afterwards
    int anti_dender_after;
    bool limit; // IOWaarden.ActuatorLimit afterwards
    std::vector<std::string> sent;
    int timer8_enables;
};

class ReplyHandling : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(ReplyHandling, PositionFlagsDebounceAndEndStopReaction) {
    const ReplyCase& c = GetParam();
    KorvaneState state;
    state.PreviousLocation = 999;
    state.PreviousLogic = c.previous_logic;
    state.AntiDender = c.anti_dender;
    state.TargetLocation = c.target_location;
    FakeSerialPort port;
    port.open();
    int draws = 0;
    int timer8 = 0;
    ActuatorHooks hooks;
    hooks.draw_focus_axis = [&] { ++draws; };
    hooks.enable_timer8 = [&] { ++timer8; };
    ActuatorLink link(state, port, hooks);
    port.setReceiveHandler([&] { link.VaComm1RxChar(); });

    for (const auto& read : c.reads) {
        port.deliver(read);
    }
    EXPECT_EQ(state.PreviousLocation, c.position);
    EXPECT_EQ(state.PreviousLogic, c.logic);
    EXPECT_EQ(state.AntiDender, c.anti_dender_after);
    EXPECT_EQ(state.IOWaarden.ActuatorLimit, c.limit);
    EXPECT_EQ(port.written, c.sent);
    EXPECT_EQ(timer8, c.timer8_enables);
    EXPECT_EQ(draws, static_cast<int>(c.reads.size())) << "every read redraws the focus scale";
    EXPECT_EQ(state.EindsstandBereikt, c.timer8_enables > 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReplyHandling,
    ::testing::Values(
        ReplyCase{"EndStopTwiceSetsTheFlag",
                  15,
                  0,
                  0,
                  {"l123456`:14`", "l123456`:14`"},
                  123456,
                  14,
                  1,
                  true,
                  {},
                  0},
        ReplyCase{"ThirdConfirmationStopsAndZeroes",
                  15,
                  0,
                  0,
                  {"l1`:14`", "l1`:14`", "l1`:14`"},
                  1,
                  14,
                  0,
                  true,
                  {Stop, Zero},
                  1},
        ReplyCase{"AfterHomingOnlyZeroes",
                  15,
                  0,
                  5000,
                  {":14`", ":14`", ":14`"},
                  999,
                  14,
                  0,
                  true,
                  {Zero},
                  1},
        ReplyCase{"ValueSeenOnceChangesNoFlag", 14, 1, 0, {"l5`:15`"}, 5, 15, 1, false, {}, 0},
        ReplyCase{
            "InactiveEndStopKeepsTheCount", 14, 1, 0, {":15`", ":15`"}, 999, 15, 1, false, {}, 0},
        ReplyCase{
            "PositionWithoutInputResetsTheCount", 14, 1, 0, {"l77`"}, 77, 14, 0, false, {}, 0},
        ReplyCase{"LineEndOnlyKeepsPosition", 14, 1, 0, {"\r\n"}, 999, 14, 0, false, {}, 0},
        ReplyCase{"NegativePositionArrivesAbsolute",
                  15,
                  0,
                  0,
                  {"`l-25`:15`\r\n"},
                  25,
                  15,
                  0,
                  false,
                  {},
                  0},
        ReplyCase{"ReplySplitOverTwoReads", 15, 0, 0, {"`l12", "3`:15`"}, 12, 15, 0, false, {}, 0},
        ReplyCase{"TwoRepliesInOneReadAreAppended",
                  15,
                  0,
                  0,
                  {"`l5`:15``l6`:15`"},
                  56,
                  1515,
                  0,
                  false,
                  {},
                  0},
        ReplyCase{"GarbageIsDropped", 15, 1, 0, {"ABC-,.;\x01\xff xyz"}, 999, 15, 0, false, {}, 0},
        ReplyCase{"EndlessStreamWithoutBackquotes",
                  15,
                  0,
                  0,
                  {"l" + std::string(5000, '4')},
                  999,
                  15,
                  0,
                  false,
                  {},
                  0},
        ReplyCase{"UpperCaseFieldIsNoField", 15, 0, 0, {"L5`:15`"}, 999, 15, 0, false, {}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReplyHandling, FourInputsFollowTheConfirmedValue) {
    KorvaneState state;
    state.PreviousLogic = 15;
    FakeSerialPort port;
    port.open();
    std::vector<bool> keypad;
    ActuatorHooks hooks;
    hooks.set_keypad_enabled = [&](bool on) { keypad.push_back(on); };
    ActuatorLink link(state, port, hooks);
    port.setReceiveHandler([&] { link.VaComm1RxChar(); });

    port.deliver(":5`"); // lens and mount short, once: nothing changes yet
    EXPECT_FALSE(state.IOWaarden.CollimatorLens);
    port.deliver(":5`");
    EXPECT_TRUE(state.IOWaarden.CollimatorLens);
    EXPECT_TRUE(state.IOWaarden.MODShort);
    EXPECT_FALSE(state.IOWaarden.MODLong);
    EXPECT_EQ(keypad, std::vector<bool>{false}) << "no distance keypad with the collimator lens in";
    port.deliver(":15`");
    port.deliver(":15`");
    EXPECT_FALSE(state.IOWaarden.CollimatorLens || state.IOWaarden.MODShort);
    EXPECT_EQ(keypad, (std::vector<bool>{false, true}));
}

struct HomingCase {
    int fase;
    bool collimator_lens;
    int previous_logic;
    std::vector<std::string> sent;
    int fase_after;
    int questions;
    int timer9_enables;
};

class HomingSteps : public ::testing::TestWithParam<HomingCase> {};

TEST_P(HomingSteps, Timer8AndTimer9MoveThroughThePhases) {
    const HomingCase& c = GetParam();
    KorvaneState state;
    state.fase = c.fase;
    state.IOWaarden.CollimatorLens = c.collimator_lens;
    state.PreviousLogic = c.previous_logic;
    state.AntiDender = 1;
    FakeSerialPort port;
    port.open();
    int questions = 0;
    int timer9 = 0;
    int infinity = 0;
    ActuatorHooks hooks;
    hooks.enable_timer9 = [&] { ++timer9; };
    hooks.ask_go_to_infinity = [&] {
        ++questions;
        return true;
    };
    hooks.go_to_infinity = [&] { ++infinity; };
    ActuatorLink link(state, port, hooks);

    if (c.fase == 0) {
        link.Timer9Timer();
        EXPECT_EQ(state.AntiDender, 0);
    } else {
        link.Timer8Timer();
    }
    EXPECT_EQ(port.written, c.sent);
    EXPECT_EQ(state.fase, c.fase_after);
    EXPECT_EQ(questions, c.questions);
    EXPECT_EQ(infinity, c.questions);
    EXPECT_EQ(timer9, c.timer9_enables);
}

const std::string BackOff1 = "M2500,6400,1200,4000,40000,100000,800,0,1000,1000,50,16\r";
const std::string BackOff2 = "M5000,6400,1200,4000,40000,100000,800,0,1000,1000,50,16\r";
const std::string SlowRun = "Q-100,1200,2000,40000,100000,500,0,1000,1000,50,16\r";

INSTANTIATE_TEST_SUITE_P(Cases, HomingSteps,
                         ::testing::Values(HomingCase{1, false, 14, {BackOff1}, 1, 0, 1},
                                           HomingCase{2, false, 15, {BackOff2}, 3, 0, 0},
                                           HomingCase{2, true, 13, {BackOff2}, 3, 1, 0},
                                           HomingCase{3, true, 14, {}, 3, 0, 0},
                                           HomingCase{0, false, 15, {SlowRun}, 2, 0, 0},
                                           HomingCase{0, false, 14, {}, 2, 0, 0}));

} // namespace
} // namespace korvane

namespace korvane {
namespace {

TEST(EndStopReaction, RunsOncePerArrivalAtTheEndStop) {
    KorvaneState state;
    state.PreviousLogic = 15;
    FakeSerialPort port;
    port.open();
    int timer8 = 0;
    ActuatorHooks hooks;
    hooks.enable_timer8 = [&] { ++timer8; };
    ActuatorLink link(state, port, hooks);
    port.setReceiveHandler([&] { link.VaComm1RxChar(); });

    for (int i = 0; i < 3; ++i) {
        port.deliver(":14`");
    }
    ASSERT_EQ(port.written, (std::vector<std::string>{Stop, Zero}));
    state.TargetLocation = FirstBackOffTarget; // the back-off has been sent
    for (int i = 0; i < 4; ++i) {
        port.deliver(":14`"); // replies sent before the actuator left the end stop
    }
    EXPECT_EQ(port.written.size(), 2u) << "no second zero while backing off";
    EXPECT_EQ(timer8, 1);

    port.deliver(":15`");
    port.deliver(":15`");
    for (int i = 0; i < 3; ++i) {
        port.deliver(":14`");
    }
    EXPECT_EQ(port.written, (std::vector<std::string>{Stop, Zero, Zero}))
        << "a new arrival is confirmed again";
    EXPECT_EQ(timer8, 2);
}

} // namespace
} // namespace korvane
