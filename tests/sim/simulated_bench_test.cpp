/*
 * Drives a SimulatedBench through its control window, which each test finds among the top-level
 * widgets and then works through the child widgets' object names. The first test checks that the
 * window fits on the primary screen. The second checks the serial line, heard through a
 * QtSerialPort opened on the bench's pseudo-terminal. The third checks the controller, camera and
 * focus ring state read back from the bench.
 */
#include "sim/simulated_bench.h"

#include "platform/port_names.h"
#include "platform/qt_serial_port.h"
#include "tests/wait_for.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <string>

namespace korvane {
namespace {

// Returns the first visible top-level widget with that object name, or nullptr if the bench has
// not shown its window.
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
    // A failed ASSERT here returns only from click; the failure is still recorded for the test.
    ASSERT_NE(button, nullptr) << name;
    button->click();
}

TEST(SimulatedBench, ShowsItsControlWindowOnThePrimaryScreen) {
    SimulatedBench bench;
    bench.showControlWindow();
    QWidget* window = shownControlWindow();
    ASSERT_NE(window, nullptr);
    // The available geometry leaves out areas the desktop reserves, and frameGeometry includes the
    // window decorations, so the whole framed window must fit.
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
    // The port number is taken from the bench's device path itself.
    port.setPortNumber(*portNumberOf(bench.devicePath()));
    std::string received;
    int losses = 0;
    port.setReceiveHandler([&] { received += port.readBuffered(); });
    port.setLinkLostHandler([&] { ++losses; });
    ASSERT_TRUE(port.open());

    click(*window, "PullPlug");
    // Writing on the unplugged line is what brings the loss to the link-lost handler.
    port.writeText(":\r");
    ASSERT_TRUE(waitFor([&] { return losses == 1; }));

    click(*window, "PlugBackIn");
    // The port must be opened again after the loss before it can carry Z0 and the query.
    ASSERT_TRUE(port.open());
    port.writeText("Z0\r:\r");
    // The expected reply "`l0`:11`\r\n" is 10 characters: backtick, l, 0, backtick, colon, 1, 1,
    // backtick, CR, LF.
    ASSERT_TRUE(waitFor([&] { return received.size() >= 10; }));
    EXPECT_EQ(received, "`l0`:11`\r\n");

    click(*window, "PowerCycle");
    received.clear();
    port.writeText(":\r");
    // Standing at 150000 counts since power-up: the power-up offset 23456 is back.
    const std::string after_power_up = "`l173456`:11`\r\n";
    ASSERT_TRUE(waitFor([&] { return received.size() >= after_power_up.size(); }));
    EXPECT_EQ(received, after_power_up) << "the zero set by Z0 is lost";
    // The power cycle keeps the line open, so the count stays at the one loss from unplugging.
    EXPECT_EQ(losses, 1);
}

} // namespace
} // namespace korvane

namespace korvane {
namespace {

// The lens and drive controls act on the bench's controller, camera and focus ring.
TEST(SimulatedBench, TheWindowSetsBacklashAstigmatismNoiseChartAndTheFocusRing) {
    SimulatedBench bench;
    bench.setFocusRingMarks({{"10 m", 230000, 0}, {"3 m", 210000, 0}});
    bench.showControlWindow();
    QWidget* window = shownControlWindow();
    ASSERT_NE(window, nullptr);
    auto* backlash = window->findChild<QSpinBox*>(QStringLiteral("BacklashCounts"));
    auto* astigmatism = window->findChild<QSpinBox*>(QStringLiteral("AstigmatismCounts"));
    auto* noise = window->findChild<QDoubleSpinBox*>(QStringLiteral("NoiseLevels"));
    auto* ring = window->findChild<QComboBox*>(QStringLiteral("FocusRingMark"));
    auto* errors = window->findChild<QLineEdit*>(QStringLiteral("MarkErrors"));
    auto* problem = window->findChild<QLabel*>(QStringLiteral("MarkErrorsProblem"));
    auto* chart = window->findChild<QComboBox*>(QStringLiteral("Chart"));
    // findChild gives nullptr for a missing name, so all seven widgets are checked before any is
    // used.
    ASSERT_TRUE(backlash && astigmatism && noise && ring && errors && problem && chart);

    backlash->setValue(250);
    EXPECT_EQ(bench.controller().backlashCounts(), 250);
    astigmatism->setValue(800);
    EXPECT_EQ(bench.camera().lens().astigmatism_counts, 800);
    noise->setValue(3.5);
    EXPECT_DOUBLE_EQ(bench.camera().lens().noise_levels, 3.5);
    chart->setCurrentIndex(1);
    EXPECT_EQ(bench.camera().chart(), SimulatedChart::SlantedEdges);
    chart->setCurrentIndex(0);
    EXPECT_EQ(bench.camera().chart(), SimulatedChart::Contrast);

    ASSERT_EQ(ring->count(), 3) << "infinity and the two marks";
    // Index 0 is infinity, so index 2 is the "3 m" mark at 210000.
    ring->setCurrentIndex(2);
    EXPECT_EQ(bench.camera().lens().best_focus_position, 210000);
    errors->setText(QStringLiteral("0, 300"));
    // setText does not emit editingFinished, so the test emits it to make the window read the
    // text.
    emit errors->editingFinished();
    // Errors go by mark order: 0 for "10 m" and 300 for "3 m", giving 210000 + 300 = 210300.
    EXPECT_EQ(bench.camera().lens().best_focus_position, 210300);
    EXPECT_TRUE(problem->text().isEmpty());

    // The second field has letters in place of zeros, and the problem label must quote it.
    errors->setText(QStringLiteral("0, 3oo"));
    emit errors->editingFinished();
    EXPECT_TRUE(problem->text().contains(QStringLiteral("3oo"))) << problem->text().toStdString();
    // Three errors for two marks are refused.
    errors->setText(QStringLiteral("1 2 3"));
    emit errors->editingFinished();
    EXPECT_TRUE(problem->text().contains(QStringLiteral("more errors")));
    EXPECT_EQ(bench.camera().lens().best_focus_position, 210300) << "refusals change nothing";

    ring->setCurrentIndex(0);
    EXPECT_EQ(bench.camera().lens().best_focus_position, 237710);
}

} // namespace
} // namespace korvane
