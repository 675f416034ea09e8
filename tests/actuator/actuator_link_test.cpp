/*
 * Drives ActuatorLink through a FakeSerialPort whose delivered bytes reach VaComm1RxChar through
 * the receive handler, and through direct calls to its timer methods, checking what it writes back
 * and which hooks it calls. The tests cover replies arriving whole, split or garbled, the
 * three-reply confirmation of the inputs and the end-stop reaction, the homing phases, the pairing
 * of replies with polls, silence detection and homing again after the controller returns. Each
 * test builds its own KorvaneState, port and link, and installs the receive handler only after the
 * link exists because the handler calls into it.
 */
#include "actuator/actuator_link.h"

#include "common/focus_scale_geometry.h"
#include "platform/doubles/fake_serial_port.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace korvane {
namespace {

// The two commands the end-stop reaction writes; with a nonzero target only Zero is written, as in
// the AfterHomingOnlyZeroes case.
const std::string Stop = "E1000,0,500\r";
const std::string Zero = "Z0\r";

// One reply-handling scenario: the starting PreviousLogic, AntiDender and TargetLocation, the
// reads delivered one by one, and the state, writes and hook counts expected afterwards.
struct ReplyCase {
    const char* name;
    int previous_logic;
    int anti_dender;
    // A nonzero target (5000 in AfterHomingOnlyZeroes) makes the reaction write only Zero, without
    // Stop.
    int target_location;
    std::vector<std::string> reads;
    int position; // PreviousLocation afterwards; starts at 999
    int logic;    // PreviousLogic afterwards
    int anti_dender_after;
    bool limit; // IOWaarden.ActuatorLimit afterwards
    std::vector<std::string> sent;
    // How often enable_timer8 ran; the test also requires EindsstandBereikt to be set exactly when
    // this is above 0.
    int timer8_enables;
    int replies; // complete replies among the reads, each redrawing the focus scale
};

class ReplyHandling : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(ReplyHandling, PositionFlagsDebounceAndEndStopReaction) {
    const ReplyCase& c = GetParam();
    KorvaneState state;
    // No case delivers a position of 999, so if 999 is still there afterwards, no position field
    // was taken.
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
    // The expectations right after each deliver rely on the handler having run by the time deliver
    // returns.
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
    EXPECT_EQ(draws, c.replies) << "every complete reply redraws the focus scale, a piece does not";
    EXPECT_EQ(state.EindsstandBereikt, c.timer8_enables > 0);
}

// Worked example, ThirdConfirmationStopsAndZeroes: from logic 15 and count 0, three replies with
// input 14 write Stop and Zero, enable timer 8 once and leave the count at 0. A negative position
// is stored as 25 for -25. A piece without a terminator, even 5000 digits long, changes nothing. A
// line end alone after nothing counts as no reply. "L5" is no position field, yet the reply still
// triggers one redraw.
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
                  0,
                  2},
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
                  1,
                  3},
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
                  1,
                  3},
        ReplyCase{"ValueSeenOnceChangesNoFlag", 14, 1, 0, {"l5`:15`"}, 5, 15, 1, false, {}, 0, 1},
        ReplyCase{"InactiveEndStopKeepsTheCount",
                  14,
                  1,
                  0,
                  {":15`", ":15`"},
                  999,
                  15,
                  1,
                  false,
                  {},
                  0,
                  2},
        ReplyCase{"PositionWithoutInputResetsTheCount",
                  14,
                  1,
                  0,
                  {"l77`\r\n"},
                  77,
                  14,
                  0,
                  false,
                  {},
                  0,
                  1},
        ReplyCase{"LineEndAfterAReplyIsNoReply", 14, 1, 0, {"\r\n"}, 999, 14, 1, false, {}, 0, 0},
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
                  0,
                  1},
        ReplyCase{"SplitInThePositionField",
                  15,
                  0,
                  0,
                  {"`l53", "2710`:15`"},
                  532710,
                  15,
                  0,
                  false,
                  {},
                  0,
                  1},
        ReplyCase{
            "SplitInTheInputField", 15, 0, 0, {"`l0`:1", "4`\r\n"}, 0, 14, 0, false, {}, 0, 1},
        ReplyCase{"PieceWithoutTerminatorChangesNothing",
                  14,
                  1,
                  0,
                  {"`l2500`:1"},
                  999,
                  14,
                  1,
                  false,
                  {},
                  0,
                  0},
        ReplyCase{"TwoRepliesInOneReadAreTakenInTurn",
                  15,
                  0,
                  0,
                  {"`l2500`:15``l2501`:15`"},
                  2501,
                  15,
                  0,
                  false,
                  {},
                  0,
                  2},
        ReplyCase{"GarbledLineIsAReplyWithoutFields",
                  15,
                  1,
                  0,
                  {"ABC-,.;\x01\xff xyz\r\n"},
                  999,
                  15,
                  0,
                  false,
                  {},
                  0,
                  1},
        ReplyCase{"EndlessStreamWithoutTerminator",
                  15,
                  1,
                  0,
                  {"l" + std::string(5000, '4')},
                  999,
                  15,
                  1,
                  false,
                  {},
                  0,
                  0},
        ReplyCase{"UpperCaseFieldIsNoField", 15, 0, 0, {"L5`:15`"}, 999, 15, 0, false, {}, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Every cut a USB adapter can make in a reply, at every place of the end-stop confirmation.
TEST(ReplyHandling, AnEndStopConfirmedInPiecesReactsAsWhole) {
    // A reply with position 0 and input 14; cuts run from 1 to size minus 1, so both pieces are
    // never empty.
    const std::string reply = "`l0`:14`\r\n";
    for (std::size_t cut = 1; cut < reply.size(); ++cut) {
        KorvaneState state;
        state.PreviousLogic = 15;
        FakeSerialPort port;
        port.open();
        ActuatorLink link(state, port, {});
        port.setReceiveHandler([&] { link.VaComm1RxChar(); });
        // Three confirmations are needed for the reaction, and each one arrives cut at the same
        // place.
        for (int i = 0; i < 3; ++i) {
            port.deliver(reply.substr(0, cut));
            port.deliver(reply.substr(cut));
        }
        // Every cut must produce exactly one Stop and one Zero, as the uncut reply would.
        EXPECT_EQ(port.written, (std::vector<std::string>{Stop, Zero})) << "cut at " << cut;
        EXPECT_EQ(state.PreviousLocation, 0) << "cut at " << cut;
    }
}

TEST(ReplyHandling, ALongRunOfNoiseNeitherGrowsTheBufferNorHidesTheNextReply) {
    KorvaneState state;
    FakeSerialPort port;
    port.open();
    ActuatorLink link(state, port, {});
    port.setReceiveHandler([&] { link.VaComm1RxChar(); });
    // The 1000 noise bytes and the 300-digit position field are too long for any 32-bit value; the
    // line end in the next read must drop them so that the reply after it is read whole.
    port.deliver(std::string(1000, 'x') + "`l" + std::string(300, '7'));
    port.deliver("\r\n`l4321`:11`");
    EXPECT_EQ(state.PreviousLocation, 4321);
    EXPECT_EQ(state.PreviousLogic, 11);
}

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
    // The second identical input value confirms it: 5 sets CollimatorLens and MODShort but not
    // MODLong, and turns the keypad off once.
    port.deliver(":5`");
    EXPECT_TRUE(state.IOWaarden.CollimatorLens);
    EXPECT_TRUE(state.IOWaarden.MODShort);
    EXPECT_FALSE(state.IOWaarden.MODLong);
    EXPECT_EQ(keypad, std::vector<bool>{false}) << "no distance keypad with the collimator lens in";
    // Going back to 15 needs two replies as well, and then it clears both inputs and turns the
    // keypad back on.
    port.deliver(":15`");
    port.deliver(":15`");
    EXPECT_FALSE(state.IOWaarden.CollimatorLens || state.IOWaarden.MODShort);
    EXPECT_EQ(keypad, (std::vector<bool>{false, true}));
}

// A single homing step: the phase as an integer cast to HomingPhase, the inputs, and the writes,
// phase, infinity questions and timer 9 enables expected afterwards.
struct HomingCase {
    int fase;
    bool collimator_lens;
    int previous_logic;
    std::vector<std::string> sent;
    int fase_after;
    // ask_go_to_infinity answers true here, so go_to_infinity is expected as often as the question
    // was asked.
    int questions;
    int timer9_enables;
};

class HomingSteps : public ::testing::TestWithParam<HomingCase> {};

TEST_P(HomingSteps, Timer8AndTimer9MoveThroughThePhases) {
    const HomingCase& c = GetParam();
    KorvaneState state;
    state.fase = static_cast<HomingPhase>(c.fase);
    state.IOWaarden.ActuatorPresent = true;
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

    // Phase 0 is stepped by Timer9Timer, which also has to reset AntiDender from 1 to 0; every
    // other phase is stepped by Timer8Timer.
    if (c.fase == 0) {
        link.Timer9Timer();
        EXPECT_EQ(state.AntiDender, 0);
    } else {
        link.Timer8Timer();
    }
    EXPECT_EQ(port.written, c.sent);
    EXPECT_EQ(state.fase, static_cast<HomingPhase>(c.fase_after));
    EXPECT_EQ(questions, c.questions);
    EXPECT_EQ(infinity, c.questions);
    EXPECT_EQ(timer9, c.timer9_enables);
}

// Command strings that homing is expected to write; the two back-offs differ only in their first
// field.
const std::string BackOff1 = "M2500,6400,1200,4000,40000,100000,800,0,1000,1000,50,16\r";
const std::string BackOff2 = "M5000,6400,1200,4000,40000,100000,800,0,1000,1000,50,16\r";
const std::string SlowRun = "Q-100,1200,2000,40000,100000,500,0,1000,1000,50,16\r";

// Phase 1 on the end stop writes BackOff1 and enables timer 9 again. Phase 2 writes BackOff2 and
// moves to phase 3, asking about infinity only with the collimator lens in. Phase 3 writes
// nothing. Phase 0 moves to phase 2 either way, but writes SlowRun only when the input is 15.
INSTANTIATE_TEST_SUITE_P(Cases, HomingSteps,
                         ::testing::Values(HomingCase{1, false, 14, {BackOff1}, 1, 0, 1},
                                           HomingCase{2, false, 15, {BackOff2}, 3, 0, 0},
                                           HomingCase{2, true, 13, {BackOff2}, 3, 1, 0},
                                           HomingCase{3, true, 14, {}, 3, 0, 0},
                                           HomingCase{0, false, 15, {SlowRun}, 2, 0, 0},
                                           HomingCase{0, false, 14, {}, 2, 0, 0}));

// The replies that follow the first back-off, and what Timer9Timer is then expected to write and
// leave as the phase.
struct SwitchOpenCase {
    const char* name;
    std::vector<std::string> replies_after_back_off;
    std::vector<std::string> sent_by_timer9;
    HomingPhase fase_after;
};

class SlowRunAfterTheBackOff : public ::testing::TestWithParam<SwitchOpenCase> {};

// The slow run starts only from a switch seen open; a back-off the carriage never made is sent
// again.
TEST_P(SlowRunAfterTheBackOff, WaitsForTheSwitchToBeSeenOpen) {
    const SwitchOpenCase& c = GetParam();
    KorvaneState state;
    state.IOWaarden.ActuatorPresent = true;
    state.PreviousLogic = 15;
    FakeSerialPort port;
    port.open();
    int timer9 = 0;
    ActuatorHooks hooks;
    hooks.enable_timer9 = [&] { ++timer9; };
    ActuatorLink link(state, port, hooks);
    port.setReceiveHandler([&] { link.VaComm1RxChar(); });
    // Homing starts, three end-stop replies confirm the arrival, and Timer8Timer sends the first
    // back-off and enables timer 9; the ASSERTs stop the test if that setup fails.
    link.StartHoming();
    for (int i = 0; i < 3; ++i) {
        port.deliver("`l0`:14`");
    }
    link.Timer8Timer();
    ASSERT_EQ(port.written.back(), BackOff1);
    ASSERT_EQ(timer9, 1);
    for (const auto& reply : c.replies_after_back_off) {
        port.deliver(reply);
    }
    // Cleared so that only what Timer9Timer writes is compared.
    port.written.clear();

    link.Timer9Timer();
    EXPECT_EQ(port.written, c.sent_by_timer9);
    EXPECT_EQ(state.fase, c.fase_after);
    // A link still in FirstRun has to look again, so it enables timer 9 a second time.
    EXPECT_EQ(timer9, c.fase_after == HomingPhase::FirstRun ? 2 : 1) << "waiting looks again";
}

// Builds a list of `times` copies of one reply.
std::vector<std::string> repeated(const std::string& reply, int times) {
    return std::vector<std::string>(static_cast<std::size_t>(times), reply);
}

// Two open-switch replies are needed before the slow run starts; one is not enough. Nine closed
// replies at position 0 are still waiting. A tenth at position 0 means the back-off was lost, so
// it is sent again. Nine at 0 followed by one at position 40 shows movement, so nothing is resent.
INSTANTIATE_TEST_SUITE_P(
    Cases, SlowRunAfterTheBackOff,
    ::testing::Values(
        SwitchOpenCase{
            "SeenOpen", {"`l1200`:15`", "`l2500`:15`"}, {SlowRun}, HomingPhase::SecondRun},
        SwitchOpenCase{"OneReplyOfAnOpenSwitch", {"`l1200`:15`"}, {}, HomingPhase::FirstRun},
        SwitchOpenCase{"LeavingWhileTheSwitchIsClosed",
                       {"`l0`:14`", "`l0`:14`", "`l0`:14`", "`l0`:14`", "`l0`:14`", "`l0`:14`",
                        "`l0`:14`", "`l0`:14`", "`l0`:14`", "`l40`:14`"},
                       {},
                       HomingPhase::FirstRun},
        SwitchOpenCase{"NotYetLongStill", repeated("`l0`:14`", 9), {}, HomingPhase::FirstRun},
        SwitchOpenCase{"BackOffLost", repeated("`l0`:14`", 10), {BackOff1}, HomingPhase::FirstRun}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace korvane

namespace korvane {
namespace {

// A reply's position is the controller's as its poll arrived: each reply is paired with the
// poll it answers, in order, even when it is handled after the next poll was written; a poll
// left without a reply gives way once three more wait.
TEST(MovesOnAReply, EachReplyCarriesTheTimeOfItsPoll) {
    KorvaneState state;
    FakeSerialPort port;
    port.open();
    ActuatorLink link(state, port, ActuatorHooks{});
    port.setReceiveHandler([&] { link.VaComm1RxChar(); });
    // Records the time just after each poll and then waits 2 ms, so that the recorded times of
    // successive polls are strictly ordered.
    const auto poll = [&] {
        link.Timer5Timer();
        const auto at = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return at;
    };
    const auto first = poll();
    const auto second = poll();
    port.deliver("`l1000`:15`");
    // The first reply is paired with the first poll, even though a second poll was written before
    // the reply was handled.
    EXPECT_LE(link.replyPolledAt(), first);
    port.deliver("`l1000`:15`");
    EXPECT_GT(link.replyPolledAt(), first);
    EXPECT_LE(link.replyPolledAt(), second);

    std::chrono::steady_clock::time_point last;
    // Six polls, of which only the last is answered; the four replies that follow must skip past
    // the unanswered ones.
    for (int i = 0; i < 6; ++i) {
        last = poll(); // unanswered but for the last
    }
    port.deliver("`l1000`:15`");
    port.deliver("`l1000`:15`");
    port.deliver("`l1000`:15`");
    port.deliver("`l1000`:15`");
    EXPECT_LE(link.replyPolledAt(), last);
    // The fourth reply ends up paired with a poll later than the second and no later than the last
    // one.
    EXPECT_GT(link.replyPolledAt(), second);
}

// Moves commanded from the replies themselves, as auto focus commands its next: each starts from
// the position of the reply it was commanded on, so a move of more than the play allowance
// between two replies does not make the watch refuse the next one.
TEST(MovesOnAReply, EachStartsFromTheReplyItWasCommandedOn) {
    KorvaneState state;
    state.fase = HomingPhase::Homed;
    state.IOWaarden.ActuatorPresent = true;
    state.PreviousLogic = 15;
    FakeSerialPort port;
    port.open();
    ActuatorLink* link = nullptr;
    ActuatorHooks hooks;
    // Runs on every reply's redraw and commands the next move from inside reply handling.
    hooks.draw_focus_axis = [&] {
        // On arriving at 250000 a slow move down; on its first reply another.
        if (state.PreviousLocation == 250000 || state.PreviousLocation == 249000) {
            // The new target lies 5000 below the position of the reply just handled.
            state.TargetLocation = ActuatorCountsOfTarget(state.PreviousLocation - 5000);
            link->ActuatorGoto(500);
        }
    };
    ActuatorLink actuator(state, port, hooks);
    link = &actuator;
    port.setReceiveHandler([&] { actuator.VaComm1RxChar(); });
    // Three replies at 237710 with input 15 set the starting position and confirm the input.
    for (int i = 0; i < 3; ++i) {
        port.deliver("`l237710`:15`");
    }
    state.TargetLocation = ActuatorCountsOfTarget(250000);
    actuator.ActuatorGoto(9);
    port.written.clear();
    port.deliver("`l250000`:15`"); // 12 290 counts in one reply: a fast move
    port.deliver("`l249000`:15`");
    // Each move is 5000 below the reply it was commanded on (250000 and 249000), so neither is
    // refused despite the fast jump.
    EXPECT_EQ(port.written, (std::vector<std::string>{
                                "M245000,500,1200,4000,40000,100000,800,0,1000,1000,50,16\r",
                                "M244000,500,1200,4000,40000,100000,800,0,1000,1000,50,16\r"}));
}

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

    // Two replies of 15 confirm leaving the end stop; three of 14 after that are a new arrival,
    // which with a nonzero target writes only Zero.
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

namespace korvane {
namespace {

// The poll, reset and first homing run that the link is expected to write.
const std::string Poll = ":\r";
const std::string Reset = "k\r";
const std::string FirstRun = "Q-2400,1200,2000,40000,100000,500,0,1000,1000,50,16\r";

struct SilenceCounts {
    int silent = 0;
    int answers = 0;
};

TEST(SilentController, CountsAsGoneAfterThreeSecondsOfPollsAndReturnsWithItsFirstReply) {
    KorvaneState state;
    state.IOWaarden.ActuatorPresent = true;
    FakeSerialPort port;
    port.open();
    SilenceCounts counts;
    ActuatorHooks hooks;
    hooks.controller_silent = [&] { ++counts.silent; };
    hooks.controller_answers = [&] { ++counts.answers; };
    ActuatorLink link(state, port, hooks);
    port.setReceiveHandler([&] { link.VaComm1RxChar(); });

    // SilentControllerPolls unanswered polls are not yet silence; the reply then starts the count
    // again.
    for (int i = 0; i < SilentControllerPolls; ++i) {
        link.Timer5Timer();
    }
    port.deliver("`l10`:15`");
    for (int i = 0; i < SilentControllerPolls; ++i) {
        link.Timer5Timer();
    }
    EXPECT_EQ(counts.silent, 0) << "a reply in time starts the count again";
    // The first poll past the limit without a reply reports the controller silent.
    link.Timer5Timer();
    EXPECT_EQ(counts.silent, 1);
    EXPECT_FALSE(link.answering());
    for (int i = 0; i < 3 * SilentControllerPolls; ++i) {
        link.Timer5Timer();
    }
    EXPECT_EQ(counts.silent, 1) << "said once";
    EXPECT_EQ(port.written.back(), Poll) << "polling goes on";

    // A line without fields does not count as the controller's return; the next reply with fields
    // does.
    port.deliver("NO CARRIER\r\n");
    EXPECT_EQ(counts.answers, 0) << "a line without fields is no answer";
    port.deliver("`l12`:15`");
    EXPECT_EQ(counts.answers, 1);
    EXPECT_TRUE(link.answering());
}

TEST(SilentController, APieceLeftByTheLostLineIsNotJoinedToTheFirstNewReply) {
    KorvaneState state;
    FakeSerialPort port;
    port.open();
    ActuatorLink link(state, port, {});
    port.setReceiveHandler([&] { link.VaComm1RxChar(); });
    // A piece of a position field, then awaitReturn, which has to discard it.
    port.deliver("`l53");
    link.awaitReturn();
    port.deliver("2710`:15`");
    // On its own, the rest of the field gives no position, so PreviousLocation keeps its start
    // value of 0.
    EXPECT_EQ(state.PreviousLocation, 0) << "no position 532710 from two different lines";
    port.deliver("`l2710`:15`");
    EXPECT_EQ(state.PreviousLocation, 2710);
}

// A homed link with the collimator lens in, whose answer to the infinity question is set by
// the test.
class Rehoming : public ::testing::Test {
  protected:
    Rehoming() {
        state.IOWaarden.ActuatorPresent = true;
        state.IOWaarden.CollimatorLens = true;
        state.PreviousLogic = 15;
        port.open();
        port.setReceiveHandler([this] { link.VaComm1RxChar(); });
    }

    KorvaneState state;
    FakeSerialPort port;
    int questions = 0;
    int timer8 = 0;
    // Declared after state, port and the counters, so these are constructed before the link and
    // before the hooks' lambdas capture this.
    ActuatorLink link{state, port, hooks()};

  private:
    ActuatorHooks hooks() {
        ActuatorHooks hooks;
        hooks.enable_timer8 = [this] { ++timer8; };
        hooks.ask_go_to_infinity = [this] {
            ++questions;
            // The operator declines the question, so no move to infinity follows.
            return false;
        };
        return hooks;
    }
};

// A controller that comes back is homed again from the start, even right after an end-stop
// reaction, and homing then takes the target back to where the operator had it.
TEST_F(Rehoming, RunsTheWholeSequenceAndReturnsToTheTargetOfBeforeWithoutAQuestion) {
    // A homed link with a target of 300000 sees an end-stop reaction, then loses the controller;
    // the writes so far are cleared.
    state.fase = HomingPhase::Homed;
    state.TargetLocation = 300000;
    for (int i = 0; i < 3; ++i) {
        port.deliver("`l0`:14`"); // an end-stop reaction just before the line is lost
    }
    ASSERT_EQ(timer8, 1);
    link.awaitReturn();
    port.written.clear();

    // Standing on the end stop with logic 14, StartHoming writes only Reset and no run.
    link.StartHoming();
    EXPECT_EQ(port.written, (std::vector<std::string>{Reset}))
        << "standing on the end stop, no run is needed";
    EXPECT_TRUE(link.homingInProgress());
    for (int i = 0; i < 3; ++i) {
        port.deliver("`l0`:14`");
    }
    EXPECT_EQ(timer8, 2) << "the end-stop reaction is armed again";
    // Back-off, two open-switch replies, slow run, and a new arrival: the whole sequence again.
    link.Timer8Timer();
    port.deliver("`l2500`:15`");
    port.deliver("`l2500`:15`");
    link.Timer9Timer();
    for (int i = 0; i < 3; ++i) {
        port.deliver("`l0`:14`");
    }
    ASSERT_EQ(timer8, 3);
    link.Timer8Timer();
    EXPECT_EQ(state.fase, HomingPhase::Homed);
    // Finishing homing writes this move without asking about infinity.
    EXPECT_EQ(port.written.back(), "M237710,12000,1200,4000,40000,100000,800,0,1000,1000,50,16\r");
    EXPECT_EQ(questions, 0);
}

TEST_F(Rehoming, FromTheFirstStartAsksAboutInfinityAsEver) {
    link.StartHoming();
    // From the first start, with the switch open, StartHoming writes Reset followed by the first
    // run.
    EXPECT_EQ(port.written, (std::vector<std::string>{Reset, FirstRun}));
    link.awaitReturn(); // lost during homing: there is no target of the operator's to return to
    link.StartHoming();
    // Forced into SecondRun so that Timer8Timer ends homing, which asks the infinity question
    // exactly once.
    state.fase = HomingPhase::SecondRun;
    link.Timer8Timer();
    EXPECT_EQ(questions, 1);
}

} // namespace
} // namespace korvane
