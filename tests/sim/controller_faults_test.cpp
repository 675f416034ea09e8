/*
 * Checks the fault modes set through setFaults on a ControllerEmulation: replies cut into pieces,
 * pairs of replies merged, silence, garbled bytes and a power cycle. Most tests poll with
 * piecesOfPoll and look either at the pieces themselves or at their concatenation from joined.
 * They compare against status_at_rest or against an unfaulted twin fed the same commands and time
 * steps. Fault settings are a ControllerFaults value built by faultsOf or set field by field, and
 * an empty one returns the controller to normal replies.
 */
#include "sim/controller_emulation.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace korvane {
namespace {

// At 150000 counts with the power-up offset 23456 and the mount long, every poll is answered
// with this until the actuator moves.
constexpr const char* status_at_rest = "`l173456`:11`\r\n";

// Sets only the split mode and pair merging; other fault fields keep their defaults.
ControllerFaults faultsOf(ReplySplit split, bool merge_pairs = false) {
    ControllerFaults faults;
    faults.split = split;
    faults.merge_pairs = merge_pairs;
    return faults;
}

// Polls once and returns the output as the separate pieces the fault settings produced. An empty
// vector means the reply was held back or suppressed.
std::vector<std::string> piecesOfPoll(ControllerEmulation& controller) {
    controller.receive(":\r");
    return controller.takeOutputPieces();
}

// Concatenates pieces so faulted output can be compared byte for byte with whole replies.
std::string joined(const std::vector<std::string>& pieces) {
    std::string text;
    for (const std::string& piece : pieces) {
        text += piece;
    }
    return text;
}

struct SplitCase {
    const char* name;
    ControllerFaults faults;

    // Lets gtest print the case by its name instead of dumping its bytes.
    friend void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }
};

class ReplySplitting : public ::testing::TestWithParam<SplitCase> {};

// The faulted controller and an unfaulted twin get the same commands while the actuator runs
// through positions of 5 to 6 digits, so the replies change length on the way.
TEST_P(ReplySplitting, PiecesJoinToExactlyTheRepliesOfAnUnfaultedController) {
    ControllerEmulation::Options options;
    // Starting at 99000 with offset 0 and aiming at 101000 makes the reported count grow from five
    // to six digits during the run.
    options.start_position = 99000;
    options.position_offset = 0;
    ControllerEmulation faulted(options);
    ControllerEmulation twin(options);
    faulted.setFaults(GetParam().faults);
    std::string expected;
    std::string received;
    for (ControllerEmulation* controller : {&faulted, &twin}) {
        // Speed 100 moves 1000 counts per second, going by the 10000 counts a speed of 1000 covers
        // in a second in the power-cycle test. So the 2000 counts take the whole 40 polls of 50
        // ms.
        controller->receive("M101000,100\r");
    }
    // 40 is even, so with merged pairs no reply is left waiting when the loop ends.
    for (int poll = 0; poll < 40; ++poll) {
        for (ControllerEmulation* controller : {&faulted, &twin}) {
            controller->advance(50);
            controller->receive(":\r");
        }
        // The twin's whole output is what the faulted pieces must add up to, poll by poll.
        received += joined(faulted.takeOutputPieces());
        expected += twin.takeOutput();
    }
    // These two checks prove that the run produced replies of both lengths.
    EXPECT_NE(expected.find("`l99"), std::string::npos);
    EXPECT_NE(expected.find("`l100"), std::string::npos);
    EXPECT_EQ(received, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ReplySplitting,
    ::testing::Values(SplitCase{"Whole", faultsOf(ReplySplit::None)},
                      SplitCase{"EveryByte", faultsOf(ReplySplit::EveryByte)},
                      SplitCase{"Cycling", faultsOf(ReplySplit::Cycling)},
                      SplitCase{"MergedPairs", faultsOf(ReplySplit::None, true)},
                      SplitCase{"MergedPairsEveryByte", faultsOf(ReplySplit::EveryByte, true)},
                      SplitCase{"MergedPairsCycling", faultsOf(ReplySplit::Cycling, true)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ControllerFaults, EveryByteHandsEachByteOverAlone) {
    ControllerEmulation controller;
    controller.setFaults(faultsOf(ReplySplit::EveryByte));
    const std::vector<std::string> pieces = piecesOfPoll(controller);
    // status_at_rest is 15 bytes, so 15 one-byte pieces are expected.
    ASSERT_EQ(pieces.size(), std::string(status_at_rest).size());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        EXPECT_EQ(pieces[i], std::string(1, status_at_rest[i])) << "piece " << i;
    }
}

TEST(ControllerFaults, CyclingCutsUseEveryPositionOverLengthMinusOneReplies) {
    ControllerEmulation controller;
    controller.setFaults(faultsOf(ReplySplit::Cycling));
    const std::size_t length = std::string(status_at_rest).size();
    std::vector<std::size_t> cuts;
    // With 15 bytes there are 14 cut points, 1 to 14, and one poll is made per cut.
    for (std::size_t poll = 0; poll + 1 < length; ++poll) {
        const std::vector<std::string> pieces = piecesOfPoll(controller);
        ASSERT_EQ(pieces.size(), 2u) << "poll " << poll;
        EXPECT_EQ(pieces[0] + pieces[1], status_at_rest);
        cuts.push_back(pieces[0].size());
    }
    // The cycle starts by cutting after the first byte. After that only the set of cuts is fixed:
    // each of the 14 appears once.
    EXPECT_EQ(cuts.front(), 1u);
    const std::set<std::size_t> distinct(cuts.begin(), cuts.end());
    EXPECT_EQ(distinct.size(), length - 1);
    EXPECT_EQ(*distinct.begin(), 1u);
    EXPECT_EQ(*distinct.rbegin(), length - 1);
    // The fifteenth poll shows the cut wrapping back to 1.
    EXPECT_EQ(piecesOfPoll(controller).front().size(), 1u) << "the cycle starts again";
}

struct MergeCase {
    const char* name;
    ReplySplit split;
    // The pieces handed over by the second poll of a pair, covering both replies.
    std::vector<std::string> pieces_of_a_pair;

    friend void PrintTo(const MergeCase& c, std::ostream* os) { *os << c.name; }
};

class MergedPairs : public ::testing::TestWithParam<MergeCase> {};

TEST_P(MergedPairs, TheFirstReplyWaitsAndLeavesJoinedToTheSecond) {
    ControllerEmulation controller;
    controller.setFaults(faultsOf(GetParam().split, true));
    EXPECT_TRUE(piecesOfPoll(controller).empty()) << "the first of the pair waits";
    EXPECT_EQ(piecesOfPoll(controller), GetParam().pieces_of_a_pair);

    EXPECT_TRUE(piecesOfPoll(controller).empty()) << "the next pair begins";
    // Switching merging off while a reply waits releases that reply without a new poll.
    controller.setFaults(faultsOf(ReplySplit::None));
    EXPECT_EQ(controller.takeOutput(), status_at_rest)
        << "switching the fault off releases the waiting reply";
    // From then on each poll gives its reply as one whole piece.
    EXPECT_EQ(piecesOfPoll(controller), std::vector<std::string>{status_at_rest});
}

INSTANTIATE_TEST_SUITE_P(
    Splits, MergedPairs,
    ::testing::Values(
        MergeCase{"Whole", ReplySplit::None, {"`l173456`:11`\r\n`l173456`:11`\r\n"}},
        // Reply 0 is cut after 1 byte, reply 1 after 2; the middle piece joins them.
        MergeCase{"Cycling", ReplySplit::Cycling, {"`", "l173456`:11`\r\n`l", "173456`:11`\r\n"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ControllerFaults, SilentControllerStillMovesButAnswersNothing) {
    ControllerEmulation controller;
    ControllerFaults silent;
    silent.silent = true;
    controller.setFaults(silent);
    // Both commands arrive in one write; the silent controller still logs and runs them.
    controller.receive("M174456,100\r:\r");
    controller.advance(500);
    EXPECT_TRUE(controller.takeOutputPieces().empty());
    EXPECT_EQ(controller.commandLog().size(), 2u);
    // The default start 150000 plus 500 counts: speed 100 for half a second.
    EXPECT_DOUBLE_EQ(controller.physicalPosition(), 150500);
    EXPECT_TRUE(controller.isMoving());

    controller.setFaults({});
    controller.receive(":\r");
    // The suppressed reply is not replayed. Only this poll is answered, at 150500 + 23456 =
    // 173956, while the move toward 174456 continues.
    EXPECT_EQ(controller.takeOutput(), "`l173956`:11`\r\n");
}

TEST(ControllerFaults, GarbleDamagesEveryThirdReplyAsDocumented) {
    ControllerEmulation controller;
    ControllerFaults garble;
    garble.garble = true;
    controller.setFaults(garble);
    // Bit 7 set in the position's last digit ('6' is 0x36), or bit 0 flipped in the input value's.
    const std::string position_damaged = "`l17345\xB6`:11`\r\n";
    const std::string input_damaged = "`l173456`:10`\r\n";
    const std::vector<std::string> expected = {status_at_rest, status_at_rest, position_damaged,
                                               status_at_rest, status_at_rest, input_damaged,
                                               status_at_rest, status_at_rest, position_damaged,
                                               status_at_rest, status_at_rest, input_damaged};
    // Replies 2 and 8 carry the position damage and 5 and 11 the input damage, so the two kinds
    // alternate on every third reply.
    for (std::size_t n = 0; n < expected.size(); ++n) {
        EXPECT_EQ(joined(piecesOfPoll(controller)), expected[n]) << "reply " << n;
    }
}

TEST(ControllerFaults, PowerCycleStopsMotionAndBringsBackThePowerUpOffset) {
    ControllerEmulation controller;
    // After Z0 the reported count is physical - 150000, so one second into the move it reads 10000
    // at physical 160000.
    controller.receive("Z0\r");
    controller.receive("M100000,1000\r");
    controller.advance(1000);
    ASSERT_TRUE(controller.isMoving());
    ASSERT_EQ(controller.reportedPosition(), 10000);
    controller.receive("M9"); // half a command when the power goes

    // The power cycle drops the motion and the buffered "M9", and the power-up offset replaces the
    // zero.
    controller.powerCycle();
    EXPECT_FALSE(controller.isMoving());
    EXPECT_EQ(controller.velocityCountsPerSecond(), 0.0);
    controller.advance(1000);
    EXPECT_DOUBLE_EQ(controller.physicalPosition(), 160000);
    // Physical 160000 plus the offset 23456 gives 183456, so the Z0 zero did not survive.
    EXPECT_EQ(joined(piecesOfPoll(controller)), "`l183456`:11`\r\n");
    controller.receive("0000,1000\r");
    EXPECT_EQ(controller.commandLog().back(), "0000,1000") << "the half command was lost";
    // The leftover digits on their own start no move.
    EXPECT_FALSE(controller.isMoving());
}

} // namespace
} // namespace korvane
