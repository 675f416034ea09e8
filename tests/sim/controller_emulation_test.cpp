/*
 * Drives a ControllerEmulation directly through receive, advance and its state and output getters.
 * The tests cover the poll reply, the input bits, timed moves and runs, stops, command framing,
 * the bounded command log, travel limits and backlash. Each test builds its controller from
 * Options made by at, then sends command text ending in a carriage return. It advances simulated
 * milliseconds and compares positions or the text from takeOutput. The reported count is the
 * physical position plus the power-up offset until a Z command zeroes it, so 150000 with offset
 * 23456 polls as 173456.
 */
#include "sim/controller_emulation.h"

#include "actuator/wire_format.h"

#include <gtest/gtest.h>

#include <string>

namespace korvane {
namespace {

// Sets only the start position and the power-up offset; every other option keeps its default
// unless a test changes it afterwards.
ControllerEmulation::Options at(double start_position, int offset) {
    ControllerEmulation::Options options;
    options.start_position = start_position;
    options.position_offset = offset;
    return options;
}

// Sends the bare poll and collects the reply it produces.
std::string statusOf(ControllerEmulation& controller) {
    controller.receive(":\r");
    return controller.takeOutput();
}

TEST(ControllerEmulation, AnswersThePollWithPositionAndInputFields) {
    ControllerEmulation controller(at(150000, 23456));
    // At rest with the default inputs the field reads 11, the same value the Long mount row of the
    // input table expects.
    EXPECT_EQ(statusOf(controller), "`l173456`:11`\r\n");
    // A completed command other than the poll adds no output.
    controller.receive("k\r");
    EXPECT_EQ(controller.takeOutput(), "") << "only the poll is answered";
}

// One row of the input table: lens fitted, mount position, physical start position and expected
// input value.
struct InputCase {
    bool lens;
    MountPosition mount;
    double position;
    int expected;
};

class ControllerInputs : public ::testing::TestWithParam<InputCase> {};

TEST_P(ControllerInputs, ActiveInputsClearTheirBits) {
    const auto& c = GetParam();
    ControllerEmulation controller(at(c.position, 0));
    controller.setCollimatorLens(c.lens);
    controller.setMountPosition(c.mount);
    // The rows show each active input clearing one bit of 15: position 0 clears 1, the lens 2,
    // Long 4 and Short 8. So lens, Short and position 0 together give 15 - 2 - 8 - 1 = 4.
    EXPECT_EQ(controller.inputValue(), c.expected);
    const std::string status = statusOf(controller);
    // The poll reply carries the same value as inputValue, between the colon and the closing
    // backtick and line end.
    EXPECT_EQ(status.substr(status.find(':')), ":" + std::to_string(c.expected) + "`\r\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, ControllerInputs,
                         ::testing::Values(InputCase{false, MountPosition::Neither, 100, 15},
                                           InputCase{false, MountPosition::Neither, 0, 14},
                                           InputCase{true, MountPosition::Neither, 100, 13},
                                           InputCase{false, MountPosition::Long, 100, 11},
                                           InputCase{false, MountPosition::Short, 100, 7},
                                           InputCase{true, MountPosition::Short, 0, 4}));

TEST(ControllerEmulation, MoveReachesItsPositionAtItsSpeed) {
    ControllerEmulation controller(at(10000, 0));
    controller.receive("M74000,6400,1200,4000,40000,100000,800,0,1000,1000,50,16\r");
    // The second M field is the speed value, and the velocity must be exactly that value times
    // CountsPerSecondPerSpeedValue, with no ramp.
    const double speed = 6400 * CountsPerSecondPerSpeedValue;
    EXPECT_DOUBLE_EQ(controller.velocityCountsPerSecond(), speed);

    controller.advance(500);
    // Half a second at full speed covers speed / 2 counts, which holds only if there is no
    // acceleration phase.
    EXPECT_DOUBLE_EQ(controller.physicalPosition(), 10000 + speed / 2);
    EXPECT_TRUE(controller.isMoving());

    // The move spans 74000 - 10000 = 64000 counts; what is left after the first half second,
    // divided by the speed, is the remaining time. The extra millisecond puts the arrival inside
    // the step.
    const double remaining_ms = (64000 - speed / 2) / speed * 1000;
    controller.advance(remaining_ms + 1);
    EXPECT_DOUBLE_EQ(controller.physicalPosition(), 74000);
    EXPECT_FALSE(controller.isMoving());
    controller.advance(1000);
    EXPECT_DOUBLE_EQ(controller.physicalPosition(), 74000) << "it stays where it arrived";
}

TEST(ControllerEmulation, RunTowardTheEndStopActivatesItAtZeroAndZeroResetsTheCount) {
    ControllerEmulation controller(at(4800, 1000));
    // With neither mount position active, bit 4 stays set, so the input value tracks only the end
    // stop here.
    controller.setMountPosition(MountPosition::Neither);
    controller.receive("Q-2400,1200,2000,40000,100000,500,0,1000,1000,50,16\r");
    // The Q run covers 2400 counts in these 100 ms, so the end stop at 0 is reached well within
    // the next 1000 ms.
    controller.advance(100);
    EXPECT_DOUBLE_EQ(controller.physicalPosition(), 2400);
    EXPECT_FALSE(controller.endStopActive());
    EXPECT_EQ(controller.inputValue(), 15);

    controller.advance(1000);
    EXPECT_DOUBLE_EQ(controller.physicalPosition(), 0);
    EXPECT_TRUE(controller.endStopActive());
    // Reported count is physical 0 plus the offset 1000, and 14 is 15 with the end-stop bit
    // cleared.
    EXPECT_EQ(statusOf(controller), "`l1000`:14`\r\n") << "the count keeps its power-up offset";

    // The run is stopped with E before Z0 sets the current count to zero, after which the offset
    // no longer shows in the reply.
    controller.receive("E1000,0,500\r");
    controller.receive("Z0\r");
    EXPECT_FALSE(controller.isMoving());
    EXPECT_EQ(statusOf(controller), "`l0`:14`\r\n");

    // After the zero the M target is in the new counts. At 2500 the end stop is released, so the
    // input reads 15 again.
    controller.receive("M2500,6400,1200,4000,40000,100000,800,0,1000,1000,50,16\r");
    controller.advance(1000);
    EXPECT_DOUBLE_EQ(controller.physicalPosition(), 2500);
    EXPECT_EQ(statusOf(controller), "`l2500`:15`\r\n");
}

TEST(ControllerEmulation, StopHaltsAMoveWhereItIs) {
    ControllerEmulation controller(at(0, 0));
    controller.receive("M100000,12000,1200,4000,40000,100000,800,0,1000,1000,50,16\r");
    controller.advance(250);
    controller.receive("E1000,0,500\r");
    controller.advance(1000);
    // E at 250 ms freezes the position at a quarter second of travel at 12000 speed values; the
    // further 1000 ms add nothing.
    EXPECT_DOUBLE_EQ(controller.physicalPosition(), 12000 * CountsPerSecondPerSpeedValue / 4);
}

TEST(ControllerEmulation, CommandsSplitOverSeveralWritesAreJoined) {
    ControllerEmulation controller(at(0, 0));
    // Text without a carriage return stays buffered, so nothing is logged yet.
    controller.receive("M5");
    controller.receive("0,100");
    EXPECT_TRUE(controller.commandLog().empty());
    controller.receive("0\r:");
    ASSERT_EQ(controller.commandLog().size(), 1u);
    // Logged lines omit the carriage return. The poll after it waits in the buffer until its own
    // return arrives in the next write.
    EXPECT_EQ(controller.commandLog()[0], "M50,1000");
    EXPECT_TRUE(controller.isMoving());
    controller.receive("\r");
    EXPECT_EQ(controller.commandLog().size(), 2u);
}

// Left running for hours, the log keeps the latest commands and stays bounded.
TEST(ControllerEmulation, TheCommandLogKeepsTheLatestAndStaysBounded) {
    ControllerEmulation controller(at(0, 0));
    // Twice the limit plus seven overflows the log more than once. The checks accept any size from
    // half the limit up to the limit.
    const std::size_t sent = 2 * ControllerEmulation::kept_commands + 7;
    for (std::size_t i = 0; i < sent; ++i) {
        controller.receive("Q" + std::to_string(i) + "\r");
    }
    const std::vector<std::string>& log = controller.commandLog();
    EXPECT_LE(log.size(), ControllerEmulation::kept_commands);
    EXPECT_GE(log.size(), ControllerEmulation::kept_commands / 2);
    EXPECT_EQ(log.back(), "Q" + std::to_string(sent - 1));
    // The front equals sent - size only if the kept lines are the newest ones with none skipped.
    EXPECT_EQ(log.front(), "Q" + std::to_string(sent - log.size())) << "a gap in the kept lines";
}

TEST(ControllerEmulation, MovesBeyondTheTravelStopAtItsEnds) {
    ControllerEmulation::Options options = at(1000, 0);
    // Physical travel runs from 0 to 5000 counts, so each target outside it ends at the nearer
    // end.
    options.travel_counts = 5000;
    ControllerEmulation controller(options);
    controller.receive("M-300,100\r");
    controller.advance(10000);
    EXPECT_DOUBLE_EQ(controller.physicalPosition(), 0);
    controller.receive("M900000,100\r");
    controller.advance(100000);
    EXPECT_DOUBLE_EQ(controller.physicalPosition(), 5000);
}

// The carriage trails the motor by the play after each reversal; the controller reports the
// motor. Steps run one after another on one controller with 300 counts of play.
TEST(ControllerEmulation, BacklashLosesThePlayOnEachReversal) {
    ControllerEmulation::Options options = at(10000, 0);
    options.backlash_counts = 300;
    ControllerEmulation controller(options);
    const struct {
        int move_to;
        double carriage;
    } steps[] = {
        {20000, 19700}, // up: the play opens on the low side
        {15000, 15000}, // reversed: 300 counts lost, then the carriage follows exactly
        {15200, 15000}, // reversed by less than the play: the carriage does not move
        {16000, 15700}, // on up: it follows 300 behind
        {16000, 15700}, // standing still changes nothing
    };
    // Each step starts where the previous one left the motor and carriage, so the rows must stay
    // in this order.
    for (const auto& step : steps) {
        controller.receive("M" + std::to_string(step.move_to) + ",6400\r");
        controller.advance(10000);
        // The motor reaches each commanded count; only the carriage position shows the play.
        EXPECT_EQ(controller.reportedPosition(), step.move_to);
        EXPECT_DOUBLE_EQ(controller.physicalPosition(), step.carriage) << "to " << step.move_to;
    }
    // Dropping the play to 0 mid-run lets the carriage, at 15700, end at the motor's 17000.
    controller.setBacklashCounts(0);
    controller.receive("M17000,6400\r");
    controller.advance(10000);
    EXPECT_DOUBLE_EQ(controller.physicalPosition(), 17000) << "without play they move as one";
}

} // namespace
} // namespace korvane
