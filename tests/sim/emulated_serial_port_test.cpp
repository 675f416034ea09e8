/*
 * Runs an EmulatedSerialPort in front of a ControllerEmulation and reads it through receive and
 * link-lost handlers, the way a program would. The first test checks that each reply piece
 * produced by the split and merge faults arrives as its own receive event. A twin controller with
 * the same faults, polled directly, supplies the expected pieces. The second test covers pulling
 * and reinserting the plug. Delivery is asynchronous, so results are awaited with waitFor before
 * they are checked.
 */
#include "sim/emulated_serial_port.h"

#include "tests/wait_for.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace korvane {
namespace {

constexpr const char* status_at_rest = "`l173456`:11`\r\n";

// A program that reads everything in each receive event.
struct Reader {
    explicit Reader(EmulatedSerialPort& port) : port(port) {
        // Each receive event appends one readBuffered result, so reads keeps the event boundaries
        // that joined then removes.
        port.setReceiveHandler([this] { reads.push_back(this->port.readBuffered()); });
        port.setLinkLostHandler([this] { ++losses; });
    }
    std::string joined() const {
        std::string text;
        for (const std::string& read : reads) {
            text += read;
        }
        return text;
    }

    EmulatedSerialPort& port;
    std::vector<std::string> reads;
    int losses = 0;
};

struct DeliveryCase {
    const char* name;
    ReplySplit split;
    bool merge_pairs;

    friend void PrintTo(const DeliveryCase& c, std::ostream* os) { *os << c.name; }
};

class PieceDelivery : public ::testing::TestWithParam<DeliveryCase> {};

TEST_P(PieceDelivery, EachPieceArrivesInItsOwnReceiveEvent) {
    ControllerFaults faults;
    faults.split = GetParam().split;
    faults.merge_pairs = GetParam().merge_pairs;
    ControllerEmulation controller;
    controller.setFaults(faults);
    ControllerEmulation twin;
    twin.setFaults(faults);
    EmulatedSerialPort port(controller);
    // The port number is set before open is called.
    port.setPortNumber(1);
    ASSERT_TRUE(port.open());
    Reader reader(port);

    std::vector<std::string> expected;
    // Four polls, an even number, so with merged pairs every reply is released.
    for (int poll = 0; poll < 4; ++poll) {
        port.writeText(":\r");
        twin.receive(":\r");
        for (std::string& piece : twin.takeOutputPieces()) {
            expected.push_back(std::move(piece));
        }
    }
    const std::string all_replies =
        std::string(status_at_rest) + status_at_rest + status_at_rest + status_at_rest;
    // Waits for the bytes of all four replies, a count that is the same whatever the split.
    ASSERT_TRUE(waitFor([&] { return reader.joined().size() >= all_replies.size(); }));
    EXPECT_EQ(reader.joined(), all_replies);
    // Equal vectors mean the port neither joined nor cut the controller's pieces.
    EXPECT_EQ(reader.reads, expected);
}

INSTANTIATE_TEST_SUITE_P(Faults, PieceDelivery,
                         ::testing::Values(DeliveryCase{"Whole", ReplySplit::None, false},
                                           DeliveryCase{"EveryByte", ReplySplit::EveryByte, false},
                                           DeliveryCase{"Cycling", ReplySplit::Cycling, false},
                                           DeliveryCase{"MergedPairs", ReplySplit::None, true},
                                           DeliveryCase{"MergedCycling", ReplySplit::Cycling,
                                                        true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EmulatedSerialPort, PulledPlugLosesTheLinkUntilPluggedBackIn) {
    ControllerEmulation controller;
    EmulatedSerialPort port(controller);
    port.setPortNumber(1);
    ASSERT_TRUE(port.open());
    Reader reader(port);

    port.writeText(":\r");
    port.pullPlug(); // the reply on its way is lost with the line
    // The link-lost handler has fired once, the port is closed, and it cannot be reopened while
    // unplugged.
    EXPECT_EQ(reader.losses, 1);
    EXPECT_FALSE(port.isOpen());
    EXPECT_FALSE(port.open());
    // Written while unplugged; the command log below shows it never reached the controller.
    port.writeText("Z0\r");

    port.plugBackIn();
    EXPECT_FALSE(port.isOpen()) << "the program opens it again itself";
    ASSERT_TRUE(port.open());
    port.writeText("Z0\r:\r");
    ASSERT_TRUE(waitFor([&] { return !reader.reads.empty(); }));
    // Only the reply to the poll after the second Z0 arrives, so the count reads 0.
    EXPECT_EQ(reader.joined(), "`l0`:11`\r\n") << "the reply lost with the line never comes";
    EXPECT_EQ(controller.commandLog(), (std::vector<std::string>{":", "Z0", ":"}))
        << "nothing reached the controller while unplugged";
    // Reopening raises no further loss.
    EXPECT_EQ(reader.losses, 1);
}

} // namespace
} // namespace korvane
