/*
 * Tests CaptureDeviceSet over two FakeCaptureDevice backends. The set lists their cameras in
 * backend order and hands a selected name to the backend that lists it. Format and rate set
 * beforehand reach that backend, and choosing another backend's camera stops the first one. Frames
 * and errors from either backend reach the one handler the set was given.
 */
#include "platform/capture_device_set.h"
#include "platform/doubles/fake_capture_device.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

struct TwoBackends {
    TwoBackends() {
        webcams.names = {"USB Camera", "UI-148x webcam"};
        industrial.names = {"UI-3240CP (4102)", "Fake (1)"};
        industrial.hardware_gain = true;
        webcams.hardware_gain = false;
    }
    FakeCaptureDevice webcams;
    FakeCaptureDevice industrial;
    CaptureDeviceSet set{{&webcams, &industrial}};
};

TEST(CaptureDeviceSet, ListsTheCamerasOfEveryBackendInOrder) {
    TwoBackends b;
    EXPECT_EQ(b.set.deviceNames(), (std::vector<std::string>{"USB Camera", "UI-148x webcam",
                                                             "UI-3240CP (4102)", "Fake (1)"}));
}

TEST(CaptureDeviceSet, ACameraIsRunByItsOwnBackend) {
    TwoBackends b;
    // Format and rate are set before any camera is chosen, and are expected on the industrial
    // backend once it is selected and started.
    b.set.setFormat("1600x1200 RGB, 24 bits");
    b.set.setFrameRate(7.0);
    ASSERT_TRUE(b.set.selectDevice("UI-3240CP (4102)"));
    ASSERT_TRUE(b.set.start());
    EXPECT_EQ(b.industrial.selected, "UI-3240CP (4102)");
    EXPECT_EQ(b.industrial.format, "1600x1200 RGB, 24 bits");
    EXPECT_EQ(b.industrial.frames_per_second, 7.0);
    EXPECT_EQ(b.industrial.start_count, 1);
    EXPECT_EQ(b.webcams.start_count, 0);
    EXPECT_TRUE(b.set.isWorking());
    EXPECT_TRUE(b.set.hasHardwareGain());

    // Another backend's camera: the first stops, the second runs.
    ASSERT_TRUE(b.set.selectDevice("USB Camera"));
    // The industrial camera is stopped on selection, before start is called on the webcam backend.
    EXPECT_EQ(b.industrial.stop_count, 1);
    ASSERT_TRUE(b.set.start());
    EXPECT_EQ(b.webcams.start_count, 1);
    // Hardware gain follows the backend now running, and the webcams were set up without it.
    EXPECT_FALSE(b.set.hasHardwareGain());
    b.set.stop();
    EXPECT_EQ(b.webcams.stop_count, 1);
    EXPECT_FALSE(b.set.isWorking());
}

TEST(CaptureDeviceSet, AnUnknownNameSelectsNothing) {
    TwoBackends b;
    EXPECT_FALSE(b.set.selectDevice("UI-9999"));
    EXPECT_FALSE(b.set.start());
    // A name that no backend lists leaves nothing selected, so start fails and no backend is
    // started.
    EXPECT_EQ(b.webcams.start_count + b.industrial.start_count, 0);
}

TEST(CaptureDeviceSet, FramesAndErrorsOfEitherBackendReachTheWindow) {
    TwoBackends b;
    int frames = 0;
    std::string error;
    b.set.setFrameHandler([&](const FrameView&) { ++frames; });
    b.set.setErrorHandler([&](const std::string& reason) { error = reason; });
    const std::uint8_t pixel[3] = {1, 2, 3};
    b.webcams.deliver(FrameView{pixel, 1, 1, 3});
    b.industrial.deliver(FrameView{pixel, 1, 1, 3});
    // The error comes through the set's error handler with its reason text unchanged.
    b.industrial.fail("control lost");
    EXPECT_EQ(frames, 2);
    EXPECT_EQ(error, "control lost");
}

} // namespace
} // namespace korvane
