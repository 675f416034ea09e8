/*
 * Drives a PositionWatch through scripted steps (moves and stops sent, a zeroing forgotten, and
 * position replies) and checks that only the expected reply yields a verdict, then where the
 * carriage is said to rest and whether its position is trusted. Each case is one flat step list
 * joined from small helper lists, so a scenario can be reused as the start of longer ones.
 */
#include "actuator/position_watch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvane {
namespace {

using Verdict = PositionWatch::Verdict;

// One scripted event; counts holds the move target for Move and the reported position for Reply,
// and stays 0 for Stop and Forget.
struct Step {
    enum class Kind { Move, Stop, Forget, Reply } kind;
    int counts = 0;
};

Step move(int to) {
    return {Step::Kind::Move, to};
}
Step stop() {
    return {Step::Kind::Stop};
}
Step forget() {
    return {Step::Kind::Forget};
}
// `count` replies reporting `position`.
std::vector<Step> replies(int position, int count = 1) {
    return std::vector<Step>(static_cast<std::size_t>(count), Step{Step::Kind::Reply, position});
}

// Concatenates the step lists in the order given, so replies keep their numbering across parts.
std::vector<Step> join(std::initializer_list<std::vector<Step>> parts) {
    std::vector<Step> all;
    for (const auto& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

struct WatchCase {
    const char* name;
    std::vector<Step> steps;
    int verdict_at_reply; // the reply (counted from 1) that gives the one verdict; 0 for none
    Verdict verdict;
    int rest_position; // after the last step; -1 for none
    bool trusted;      // after the last step
};

class PositionWatchCases : public ::testing::TestWithParam<WatchCase> {};

TEST_P(PositionWatchCases, TellsALostZeroAndWhereAStopCameToRest) {
    const WatchCase& c = GetParam();
    PositionWatch watch;
    // Replies are numbered from 1 across the whole script; this count is what verdict_at_reply
    // refers to.
    int reply_number = 0;
    for (const Step& step : c.steps) {
        switch (step.kind) {
        case Step::Kind::Move:
            watch.moveSent(step.counts);
            break;
        case Step::Kind::Stop:
            watch.stopSent();
            break;
        case Step::Kind::Forget:
            watch.forget();
            break;
        case Step::Kind::Reply: {
            ++reply_number;
            const Verdict verdict = watch.reply(step.counts);
            // Every reply other than the chosen one must give Nothing, so a verdict that comes one
            // reply early or late fails the case.
            if (reply_number == c.verdict_at_reply) {
                EXPECT_EQ(verdict, c.verdict) << "reply " << reply_number;
            } else {
                EXPECT_EQ(verdict, Verdict::Nothing) << "reply " << reply_number;
            }
            break;
        }
        }
    }
    // A missing rest position reads as −1 to match the table's convention.
    EXPECT_EQ(watch.restPosition().value_or(-1), c.rest_position);
    EXPECT_EQ(watch.trusted(), c.trusted);
}

// The carriage at 100000 is sent to 200000, arrives and rests: replies 1..7.
const std::vector<Step> arrived =
    join({replies(100000), {move(200000)}, replies(130000), replies(170000), replies(200000, 4)});
// The same move, its first reply heard only after it was sent (as right after a zeroing):
// replies 1..6.
const std::vector<Step> sent_unheard =
    join({{move(200000)}, replies(130000), replies(170000), replies(200000, 3)});
// The carriage at 100000 is on its way to 200000: replies 1..2.
const std::vector<Step> under_way = join({replies(100000), {move(200000)}, replies(150000)});

// Reading the table: arrived holds seven replies, so a three-reply jump after it gives its verdict
// at reply 10; under_way holds two, so a three-reply jump mid-move gives it at reply 5. A single
// odd reply at rest only withdraws trust until replies at the rest position return. A stop short
// gives Stopped on the third reply at 160500 and rests there; a stop at the target gives no
// verdict. After forget, twelve replies at 5 give no verdict and no rest position.
INSTANTIATE_TEST_SUITE_P(
    Cases, PositionWatchCases,
    ::testing::Values(
        WatchCase{"ArrivesAndRests", arrived, 0, Verdict::Nothing, 200000, true},
        WatchCase{"ArrivesFromAStartNotHeard", sent_unheard, 0, Verdict::Nothing, 200000, true},
        WatchCase{"RestartAtRestIsConfirmedByThreeReplies", join({arrived, replies(223456, 3)}), 10,
                  Verdict::ReferenceLost, -1, true},
        WatchCase{"FirstReplyOfAJumpHoldsMovesBack", join({arrived, replies(223456)}), 0,
                  Verdict::Nothing, 200000, false},
        WatchCase{"ControllerThatPowersUpAtZero", join({arrived, replies(0, 3)}), 10,
                  Verdict::ReferenceLost, -1, true},
        WatchCase{"OneGarbledReplyAtRestIsNoRestart",
                  join({arrived, replies(20000), replies(200000, 2)}), 0, Verdict::Nothing, 200000,
                  true},
        WatchCase{"PlayWithinTheAllowanceIsNoRestart",
                  join({arrived, replies(200000 + PlayAllowanceCounts, 5)}), 0, Verdict::Nothing,
                  200000, true},
        WatchCase{"MoveEndedShortWithoutAStop", join({under_way, replies(173456, ShortEndReplies)}),
                  2 + ShortEndReplies, Verdict::ReferenceLost, -1, true},
        WatchCase{"JumpBehindTheStartMidMove", join({under_way, replies(76544, 3)}), 5,
                  Verdict::ReferenceLost, -1, true},
        WatchCase{"JumpBeyondTheTargetMidMove", join({under_way, replies(400000, 3)}), 5,
                  Verdict::ReferenceLost, -1, true},
        WatchCase{"StopShortRestsWhereTheMotorStood",
                  join({under_way, {stop()}, replies(160000), replies(160500, 3)}), 6,
                  Verdict::Stopped, 160500, true},
        WatchCase{"StopAtTheTargetLeavesTheTarget", join({arrived, {stop()}, replies(200000, 3)}),
                  0, Verdict::Nothing, 200000, true},
        WatchCase{"NothingIsJudgedAfterAZeroing", join({arrived, {forget()}, replies(5, 12)}), 0,
                  Verdict::Nothing, -1, true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace korvane
