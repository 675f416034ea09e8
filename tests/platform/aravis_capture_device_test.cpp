#include "platform/aravis_capture_device.h"

#include "app/mainform.h"
#include "common/constants.h"
#include "platform/doubles/fake_serial_port.h"
#include "platform/doubles/fake_shell.h"
#include "platform/doubles/scripted_dialogs.h"
#include "tests/app/test_station.h"
#include "tests/wait_for.h"

// Qt's "signals" keyword would rename a member of GLib's headers.
#pragma push_macro("signals")
#undef signals
#include <arv.h>
#pragma pop_macro("signals")

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <set>
#include <vector>

namespace korvane {
namespace {

constexpr int LimitMs = 15000; // generous, for a loaded machine
constexpr const char* FakeCameraName = "Fake (1)";

// What Aravis's simulated camera is told for each frame, on its stream thread.
struct FakeCameraProbe {
    std::atomic<unsigned> last_gain{~0u};
    std::atomic<int> filled{0};
    std::mutex mutex;
    std::set<const ArvBuffer*> buffers; // every buffer the camera filled

    // Fills nothing: with a pattern of our own Aravis cannot know how many bytes were
    // written, and the frame is refused as truncated. The camera's buffers still go round.
    static void Note(ArvBuffer* buffer, void* data, guint32, guint32 gain, ArvPixelFormat) {
        auto* probe = static_cast<FakeCameraProbe*>(data);
        probe->last_gain = gain;
        {
            const std::lock_guard lock(probe->mutex);
            probe->buffers.insert(buffer);
        }
        ++probe->filled;
    }

    // Notes every camera the backend opens.
    void attach(AravisCaptureDevice& device) {
        device.setCameraPreparation([this](ArvCamera* camera) {
            opened = camera;
            ++opened_count;
        });
    }

    void noteFrames() {
        ArvDevice* arv_device = arv_camera_get_device(opened);
        ASSERT_TRUE(ARV_IS_FAKE_DEVICE(arv_device));
        arv_fake_camera_set_fill_pattern(
            arv_fake_device_get_fake_camera(ARV_FAKE_DEVICE(arv_device)), &Note, this);
    }

    ArvCamera* opened = nullptr;
    int opened_count = 0;
};

struct FakeCameraBench {
    FakeCameraBench() {
        probe.attach(device);
        device.setFrameHandler([this](const FrameView& frame) {
            ++frames;
            last =
                std::vector<std::uint8_t>(frame.bgr, frame.bgr + frame.stride_bytes * frame.height);
            width = frame.width;
            height = frame.height;
        });
    }
    ~FakeCameraBench() { device.stop(); }

    bool startFake() { return device.selectDevice(FakeCameraName) && device.start(); }

    FakeCameraProbe probe;
    AravisCaptureDevice device{{"Fake"}};
    int frames = 0;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> last;
};

TEST(AravisCamera, TheFakeCameraIsListedByModelAndSerial) {
    AravisCaptureDevice device({"Fake"});
    const std::vector<std::string> names = device.deviceNames();
    EXPECT_NE(std::find(names.begin(), names.end(), FakeCameraName), names.end());
    EXPECT_FALSE(device.selectDevice("UI-0000 (none)"));
    EXPECT_FALSE(device.start());
}

// In grey (Mono8), at gain 0 and an exposure of 10 ms, Aravis's simulated camera makes a
// diagonal ramp: pixel (x, y) of frame f is (x + y + f) mod 255.
void UsePlainRamp(ArvCamera* camera) {
    arv_camera_set_exposure_time(camera, 10000.0, nullptr);
}

TEST(AravisCamera, TheCamerasPictureArrivesTurnedAndUnchanged) {
    FakeCameraBench bench;
    bench.device.setFormat("Mono8");
    ASSERT_TRUE(bench.startFake());
    UsePlainRamp(bench.probe.opened);
    const int after_setting = bench.frames + 3;
    ASSERT_TRUE(waitFor([&] { return bench.frames >= after_setting; }, LimitMs));
    ASSERT_EQ(bench.width, CapWidth);
    ASSERT_EQ(bench.height, CapHeight);
    ASSERT_EQ(bench.device.refusedFrames(), 0u);
    // The sensor is larger than a frame: its centre arrives pixel for pixel, turned by 180
    // degrees. The frame number shows in the camera's first pixel, the last of ours.
    const int frame_number = bench.last[bench.last.size() - 1];
    std::vector<std::uint8_t> expected(bench.last.size());
    for (int y = 0; y < CapHeight; ++y) {
        for (int x = 0; x < CapWidth; ++x) {
            const int camera_x = CapWidth - 1 - x;
            const int camera_y = CapHeight - 1 - y;
            const auto level =
                static_cast<std::uint8_t>((camera_x + camera_y + frame_number) % 255);
            std::uint8_t* out = expected.data() + (static_cast<long>(y) * CapWidth + x) * 3;
            out[0] = out[1] = out[2] = level;
        }
    }
    EXPECT_TRUE(bench.last == expected) << "the converted frame differs from the camera's";
}

double MeanLevel(const std::vector<std::uint8_t>& bgr) {
    double sum = 0.0;
    for (const std::uint8_t byte : bgr) {
        sum += byte;
    }
    return sum / static_cast<double>(bgr.size());
}

TEST(AravisCamera, GainExposureAndRateReachTheCamerasFeatures) {
    FakeCameraBench bench;
    bench.device.setFormat("Mono8");
    bench.device.setFrameRate(VideoFrameRate);
    ASSERT_TRUE(bench.startFake());
    ASSERT_NE(bench.probe.opened, nullptr);
    EXPECT_TRUE(bench.device.hasHardwareGain());
    EXPECT_NEAR(arv_camera_get_frame_rate(bench.probe.opened, nullptr), VideoFrameRate, 0.01);
    EXPECT_LE(arv_camera_get_exposure_time(bench.probe.opened, nullptr), 1e6 / VideoFrameRate);
    UsePlainRamp(bench.probe.opened);

    double lowest = 0.0;
    double highest = 0.0;
    arv_camera_get_gain_bounds(bench.probe.opened, &lowest, &highest, nullptr);
    ASSERT_LT(lowest, highest);
    double previous_mean = -1.0;
    for (const int gain : {0, 50, 100}) {
        bench.device.setContrast(gain);
        const double expected = lowest + (highest - lowest) * gain / 100.0;
        EXPECT_NEAR(arv_camera_get_gain(bench.probe.opened, nullptr), expected, 0.5) << gain;
        // The camera's gain brightens the frames it makes; the program leaves them alone.
        const int after_setting = bench.frames + 3;
        ASSERT_TRUE(waitFor([&] { return bench.frames >= after_setting; }, LimitMs)) << gain;
        const double mean = MeanLevel(bench.last);
        EXPECT_GT(mean, previous_mean) << gain;
        previous_mean = mean;
    }
}

TEST(AravisCamera, FramesComeFromTheSamePoolOfBuffers) {
    FakeCameraBench bench;
    bench.device.setFrameRate(30.0);
    ASSERT_TRUE(bench.startFake());
    bench.probe.noteFrames();
    ASSERT_TRUE(waitFor([&] { return bench.probe.filled >= 40; }, LimitMs));
    {
        const std::lock_guard lock(bench.probe.mutex);
        EXPECT_LE(bench.probe.buffers.size(),
                  static_cast<std::size_t>(AravisCaptureDevice::PoolBuffers));
    }
    // These frames carry no bytes: they are refused, and the camera goes on.
    EXPECT_GT(bench.device.refusedFrames(), 0u);
    EXPECT_TRUE(bench.device.isWorking());
}

// The window on Aravis's simulated camera: a camera that stops is marked missing, started
// again, and measured again when its frames return.
TEST(AravisCamera, AStoppedCameraIsDetectedAndARestartedOneResumes) {
    TestStation station;
    FakeSerialPort serial;
    ScriptedDialogs dialogs;
    FakeShell shell;
    FakeCameraProbe probe;
    AravisCaptureDevice camera({"Fake"});
    probe.attach(camera);
    TMainform form(Devices{serial, camera, dialogs, shell});
    form.FormCreate();
    form.Timer1Timer();
    // Start-up takes only a camera named "UI..." as the camera; this one is taken as found.
    ASSERT_EQ(camera.deviceNames(), std::vector<std::string>{FakeCameraName});
    form.state().IOWaarden.CameraPresent = true;
    form.state().ErrorArray[CameraErrorSlot] = 0;
    form.StartCamera();
    ASSERT_TRUE(waitFor([&] { return form.framesReceived() >= 2; }, LimitMs));
    ASSERT_EQ(probe.opened_count, 1);

    // Behind the program's back the camera slows to a frame every three seconds, as a camera
    // that hangs; the next camera opened runs at the program's rate again.
    arv_camera_set_frame_rate(probe.opened, 0.33, nullptr);
    ASSERT_TRUE(waitFor([&] { return form.state().ErrorArray[CameraErrorSlot] == 1; }, LimitMs));
    const long frames_when_lost = form.framesReceived();

    ASSERT_TRUE(waitFor([&] { return form.state().ErrorArray[CameraErrorSlot] == 0; }, LimitMs))
        << "the camera is opened again and its frames bring it back";
    EXPECT_GE(probe.opened_count, 2);
    EXPECT_GT(form.framesReceived(), frames_when_lost);
}

} // namespace
} // namespace korvane
