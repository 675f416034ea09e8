#include "sim/simulated_bench.h"

#include "platform/port_names.h"
#include "platform/qt_serial_port.h"
#include "tests/wait_for.h"

#include <QApplication>
#include <QPushButton>
#include <QScreen>

#include <gtest/gtest.h>

#include <string>

namespace korvane {
namespace {

QWidget* shownControlWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QStringLiteral("BenchControlWindow") && widget->isVisible()) {
            return widget;
        }
    }
    return nullptr;
}

void click(QWidget& window, const char* name) {
    auto* button = window.findChild<QPushButton*>(QString::fromLatin1(name));
    ASSERT_NE(button, nullptr) << name;
    button->click();
}

TEST(SimulatedBench, ShowsItsControlWindowOnThePrimaryScreen) {
    SimulatedBench bench;
    bench.showControlWindow();
    QWidget* window = shownControlWindow();
    ASSERT_NE(window, nullptr);
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(available.contains(window->frameGeometry()))
        << window->frameGeometry().x() << "," << window->frameGeometry().y() << " in "
        << available.width() << " x " << available.height();
}

// The window's buttons act on the pseudo-terminal the program has open.
TEST(SimulatedBench, TheWindowUnplugsPlugsInAndPowerCyclesTheControllerOnTheLine) {
    SimulatedBench bench;
    bench.showControlWindow();
    QWidget* window = shownControlWindow();
    ASSERT_NE(window, nullptr);
    QtSerialPort port({bench.devicePath()});
    port.setPortNumber(*portNumberOf(bench.devicePath()));
    std::string received;
    int losses = 0;
    port.setReceiveHandler([&] { received += port.readBuffered(); });
    port.setLinkLostHandler([&] { ++losses; });
    ASSERT_TRUE(port.open());

    click(*window, "PullPlug");
    port.writeText(":\r");
    ASSERT_TRUE(waitFor([&] { return losses == 1; }));

    click(*window, "PlugBackIn");
    ASSERT_TRUE(port.open());
    port.writeText("Z0\r:\r");
    ASSERT_TRUE(waitFor([&] { return received.size() >= 10; }));
    EXPECT_EQ(received, "`l0`:11`\r\n");

    click(*window, "PowerCycle");
    received.clear();
    port.writeText(":\r");
    // Standing at 150000 counts since power-up: the power-up offset 23456 is back.
    const std::string after_power_up = "`l173456`:11`\r\n";
    ASSERT_TRUE(waitFor([&] { return received.size() >= after_power_up.size(); }));
    EXPECT_EQ(received, after_power_up) << "the zero set by Z0 is lost";
    EXPECT_EQ(losses, 1);
}

} // namespace
} // namespace korvane
