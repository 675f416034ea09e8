/*
 * Runs the whole main window against an emulated actuator controller reached over a
 * pseudo-terminal, with a simulated camera whose picture follows the controller's physical
 * position. It waits until frames arrive and the position is reported, checks that no dialog was
 * shown and the picture has contrast, and expects closing the window to stop the camera.
 */
#include "app/mainform.h"

#include "app/paint_box.h"
#include "platform/doubles/fake_shell.h"
#include "platform/doubles/scripted_dialogs.h"
#include "platform/port_names.h"
#include "platform/qt_serial_port.h"
#include "sim/pty_link.h"
#include "sim/simulated_camera.h"
#include "tests/app/test_station.h"
#include "tests/wait_for.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

TEST(Smoke, TheWindowRunsOnTheSimulatedBench) {
    TestStation station;
    ControllerEmulation controller;
    PtyLink link(controller);
    ASSERT_TRUE(link.isOpen());
    QtSerialPort serial({link.devicePath()});
    SimulatedCamera camera([&] { return static_cast<int>(controller.physicalPosition()); });
    ScriptedDialogs dialogs;
    FakeShell shell;
    TMainform form(Devices{serial, camera, dialogs, shell});
    form.show();
    form.FormCreate();

    EXPECT_TRUE(form.state().IOWaarden.ActuatorPresent);
    // Two frames, an active camera and a reported position show that both devices got through
    // start-up.
    ASSERT_TRUE(waitFor([&] {
        return form.framesReceived() >= 2 && form.state().IOWaarden.CameraActive &&
               form.state().PreviousLocation != 0;
    }));
    EXPECT_TRUE(form.state().IOWaarden.CameraPresent);
    EXPECT_TRUE(form.state().IOWaarden.CameraActive);
    EXPECT_NE(form.state().PreviousLocation, 0) << "the reported position reached the state";
    EXPECT_TRUE(dialogs.shown.empty());

    // The picture shows the chart: dark and bright pixels, not one flat colour.
    const QImage picture = form.findChild<PaintBox*>(QStringLiteral("Image1"))->image();
    ASSERT_EQ(picture.size(), QSize(640, 480));
    int darkest = 255;
    int brightest = 0;
    // Samples every seventh pixel in each direction and tracks the green channel's range; a spread
    // above 40 rules out a flat picture.
    for (int y = 0; y < picture.height(); y += 7) {
        for (int x = 0; x < picture.width(); x += 7) {
            const int level = qGreen(picture.pixel(x, y));
            darkest = std::min(darkest, level);
            brightest = std::max(brightest, level);
        }
    }
    EXPECT_GT(brightest - darkest, 40);
    form.close();
    EXPECT_FALSE(camera.isWorking());
}

} // namespace
} // namespace korvane
