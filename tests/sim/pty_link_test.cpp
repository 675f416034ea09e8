/*
 * Connects the real QtSerialPort layer to a ControllerEmulation through a PtyLink. The link serves
 * the controller on a pseudo-terminal reached through a symlink named ttySIM0 that points into
 * /dev/pts/. Program plays the application: it opens the link's path, gathers what it reads in
 * received and counts link losses. The tests cover a plain exchange, the device path, split and
 * merged replies over the line, closing the master side, and plugging back in.
 */
#include "sim/pty_link.h"

#include "platform/port_names.h"
#include "platform/qt_serial_port.h"
#include "tests/wait_for.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

namespace korvane {
namespace {

constexpr const char* status_at_rest = "`l173456`:11`\r\n";

// The program's side: the real serial layer on the link's device path, collecting what it reads.
struct Program {
    explicit Program(const std::string& device_path) : port({device_path}) {
        // The port number is taken from the device path itself; the dereference requires
        // portNumberOf to yield a value for it.
        port.setPortNumber(*portNumberOf(device_path));
        port.setReceiveHandler([this] { received += port.readBuffered(); });
        port.setLinkLostHandler([this] { ++losses; });
    }
    // Writes `commands` and waits until `reply_bytes` bytes came back.
    bool exchange(const std::string& commands, std::size_t reply_bytes) {
        // Cleared first so the byte count and later comparisons see only this exchange's replies.
        received.clear();
        port.writeText(commands);
        return waitFor([&] { return received.size() >= reply_bytes; });
    }

    QtSerialPort port;
    std::string received;
    int losses = 0;
};

TEST(PtyLink, TheRealSerialLayerTalksToTheEmulation) {
    ControllerEmulation controller;
    PtyLink link(controller);
    ASSERT_TRUE(link.isOpen());
    Program program(link.devicePath());
    ASSERT_TRUE(program.port.open());

    // Ten bytes is the length of "`l0`:11`\r\n", the reply to the poll after Z0.
    ASSERT_TRUE(program.exchange("Z0\r:\r", 10));
    EXPECT_EQ(program.received, "`l0`:11`\r\n");
    // The log holds Z0 and the poll, without their carriage returns.
    ASSERT_EQ(controller.commandLog().size(), 2u);
    EXPECT_EQ(controller.commandLog()[0], "Z0");
}

TEST(PtyLink, TheDevicePathIsALinkToThePseudoTerminal) {
    ControllerEmulation controller;
    PtyLink link(controller);
    const QFileInfo device(QString::fromStdString(link.devicePath()));
    EXPECT_EQ(device.fileName(), QStringLiteral("ttySIM0"));
    EXPECT_TRUE(device.isSymLink());
    EXPECT_TRUE(device.symLinkTarget().startsWith(QStringLiteral("/dev/pts/")))
        << device.symLinkTarget().toStdString();
}

struct LineCase {
    const char* name;
    ReplySplit split;
    bool merge_pairs;

    friend void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }
};

class PtyLinkLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(PtyLinkLine, SplitAndMergedRepliesReachTheProgramWholeAndInOrder) {
    ControllerEmulation controller;
    ControllerFaults faults;
    faults.split = GetParam().split;
    faults.merge_pairs = GetParam().merge_pairs;
    controller.setFaults(faults);
    PtyLink link(controller);
    Program program(link.devicePath());
    ASSERT_TRUE(program.port.open());

    const std::string expected =
        std::string(status_at_rest) + status_at_rest + status_at_rest + status_at_rest;
    // Four polls, an even number, so merged pairs are all released; the program must see every
    // reply whole and in order whatever the cuts.
    ASSERT_TRUE(program.exchange(":\r:\r:\r:\r", expected.size()));
    EXPECT_EQ(program.received, expected);
}

INSTANTIATE_TEST_SUITE_P(Faults, PtyLinkLine,
                         ::testing::Values(LineCase{"Whole", ReplySplit::None, false},
                                           LineCase{"EveryByte", ReplySplit::EveryByte, false},
                                           LineCase{"Cycling", ReplySplit::Cycling, false},
                                           LineCase{"MergedEveryByte", ReplySplit::EveryByte,
                                                    true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PtyLink, ClosingTheMasterSideLosesTheLink) {
    ControllerEmulation controller;
    PtyLink link(controller);
    Program program(link.devicePath());
    ASSERT_TRUE(program.port.open());

    link.closeMaster();
    program.port.writeText(":\r");
    // The loss is awaited rather than checked at once.
    ASSERT_TRUE(waitFor([&] { return program.losses > 0; }));
    // Waits a further 200 ms so that a second loss event would have time to show.
    waitFor([] { return false; }, 200);
    EXPECT_EQ(program.losses, 1);
    EXPECT_FALSE(program.port.isOpen());
}

TEST(PtyLink, PluggedBackInTheProgramReopensTheSamePathToTheSameController) {
    ControllerEmulation controller;
    PtyLink link(controller);
    const std::string device_path = link.devicePath();
    Program program(device_path);
    ASSERT_TRUE(program.port.open());
    ASSERT_TRUE(program.exchange("Z0\r:\r", 10));

    link.closeMaster();
    // Closing the master also removes the device path.
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(device_path)));
    program.port.writeText(":\r");
    ASSERT_TRUE(waitFor([&] { return program.losses == 1; }));
    EXPECT_FALSE(program.port.open()) << "nothing to open while unplugged";

    link.plugIn();
    ASSERT_TRUE(link.isOpen());
    // plugIn brings back the same path, so the program reopens without a new name.
    EXPECT_EQ(link.devicePath(), device_path);
    ASSERT_TRUE(program.port.open());
    ASSERT_TRUE(program.exchange(":\r", 10));
    EXPECT_EQ(program.received, "`l0`:11`\r\n") << "the controller kept its zero";
    EXPECT_EQ(controller.commandLog().back(), ":");
    // The reconnect adds no further loss.
    EXPECT_EQ(program.losses, 1);
}

} // namespace
} // namespace korvane
