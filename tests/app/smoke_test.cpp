#include "app/mainform.h"

#include "platform/doubles/fake_shell.h"
#include "platform/doubles/scripted_dialogs.h"
#include "platform/port_names.h"
#include "platform/qt_serial_port.h"
#include "sim/pty_link.h"
#include "sim/simulated_camera.h"
#include "tests/app/wait_for.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

TEST(Smoke, TheWindowRunsOnTheSimulatedBench) {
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
    ASSERT_TRUE(waitFor([&] { return form.framesReceived() >= 2 && form.repliesReceived() >= 5; }));
    EXPECT_TRUE(form.state().IOWaarden.CameraPresent);
    EXPECT_TRUE(form.state().IOWaarden.CameraActive);
    EXPECT_NE(form.state().PreviousLocation, 0) << "the reported position reached the state";
    EXPECT_TRUE(dialogs.shown.empty());
    form.close();
    EXPECT_FALSE(camera.isWorking());
}

} // namespace
} // namespace korvane
