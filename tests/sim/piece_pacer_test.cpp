/*
 * Checks PiecePacer, which hands queued pieces to a callback one at a time, at least a set gap
 * apart. The fixture's callback records each piece with the nanoseconds elapsed since the fixture
 * was built. After waiting for the queue to drain, tests check order and spacing.
 */
#include "sim/piece_pacer.h"

#include "tests/wait_for.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvane {
namespace {

constexpr int gap_ms = 5;

struct Sent {
    std::string piece;
    qint64 at_ns;
};

class PiecePacerTest : public ::testing::Test {
  protected:
    PiecePacerTest() { clock.start(); }

    QElapsedTimer clock;
    std::vector<Sent> sent;
    // clock is declared before pacer and started in the constructor, so every recorded time is
    // measured from the same start.
    PiecePacer pacer{[this](const std::string& piece) {
                         sent.push_back({piece, clock.nsecsElapsed()});
                     },
                     gap_ms};
};

TEST_F(PiecePacerTest, PiecesLeaveOneAtATimeInOrderAtLeastTheGapApart) {
    pacer.send({"`", "l1", "73456`:11`\r\n"});
    ASSERT_EQ(sent.size(), 1u) << "the first piece leaves at once";
    EXPECT_EQ(pacer.waiting(), 2u);
    pacer.send({"`l", "173456`:11`\r\n"});
    ASSERT_EQ(sent.size(), 1u) << "a later reply queues behind the first";

    ASSERT_TRUE(waitFor([&] { return sent.size() == 5; }));
    const std::vector<std::string> order = {"`", "l1", "73456`:11`\r\n", "`l", "173456`:11`\r\n"};
    for (std::size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(sent[i].piece, order[i]) << "piece " << i;
        if (i > 0) {
            // 5 ms is 5000000 ns. Each gap is measured between consecutive sends, including the
            // one between the two replies.
            EXPECT_GE(sent[i].at_ns - sent[i - 1].at_ns, qint64{gap_ms} * 1000000)
                << "gap before piece " << i;
        }
    }
}

TEST_F(PiecePacerTest, ClearDropsThePiecesNotSentYet) {
    pacer.send({"a", "b", "c"});
    pacer.clear();
    EXPECT_EQ(pacer.waiting(), 0u);
    pacer.send({"d"});
    ASSERT_TRUE(waitFor([&] { return sent.size() >= 2; }));
    // Exactly two: a had already left inside send, and b and c were dropped by clear.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].piece, "a");
    EXPECT_EQ(sent[1].piece, "d") << "the dropped pieces would have come before it";
}

} // namespace
} // namespace korvane
