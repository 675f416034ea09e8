#include "sim/pty_link.h"

#include "platform/port_names.h"
#include "platform/qt_serial_port.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

namespace korvane {
namespace {

// Runs the event loop until `done` holds or two seconds pass.
template <typename Condition> bool waitFor(Condition done) {
    QDeadlineTimer deadline(2000);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return done();
}

TEST(PtyLink, TheRealSerialLayerTalksToTheEmulation) {
    ControllerEmulation controller;
    PtyLink link(controller);
    ASSERT_TRUE(link.isOpen());

    QtSerialPort port({link.devicePath()});
    port.setPortNumber(*portNumberOf(link.devicePath()));
    ASSERT_TRUE(port.open());
    std::string received;
    port.setReceiveHandler([&] { received += port.readBuffered(); });

    port.writeText("Z0\r:\r");
    ASSERT_TRUE(waitFor([&] { return received.find("`\r\n") != std::string::npos; }));
    EXPECT_EQ(received, "`l0`:11`\r\n");
    ASSERT_EQ(controller.commandLog().size(), 2u);
    EXPECT_EQ(controller.commandLog()[0], "Z0");
}

TEST(PtyLink, ClosingTheMasterSideLosesTheLink) {
    ControllerEmulation controller;
    PtyLink link(controller);
    QtSerialPort port({link.devicePath()});
    port.setPortNumber(*portNumberOf(link.devicePath()));
    ASSERT_TRUE(port.open());
    int losses = 0;
    port.setLinkLostHandler([&] { ++losses; });

    link.closeMaster();
    port.writeText(":\r");
    ASSERT_TRUE(waitFor([&] { return losses > 0; }));
    waitFor([] { return false; });
    EXPECT_EQ(losses, 1);
    EXPECT_FALSE(port.isOpen());
}

} // namespace
} // namespace korvane
