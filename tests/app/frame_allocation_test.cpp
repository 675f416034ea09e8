#include "app/mainform.h"

#include "app/paint_box.h"
#include "platform/doubles/fake_capture_device.h"
#include "platform/doubles/fake_serial_port.h"
#include "platform/doubles/fake_shell.h"
#include "platform/doubles/scripted_dialogs.h"
#include "platform/qt_capture_device.h"
#include "sim/simulated_camera.h"
#include "tests/app/test_station.h"
#include "tests/wait_for.h"

#ifdef KORVANE_HAS_ARAVIS
#include "platform/aravis_capture_device.h"
#endif

#include <QAction>
#include <QImage>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <QVideoSink>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <vector>

namespace {

// Allocations of a frame's size or more, counted while `counting` is set: C++'s and C's alike,
// so that the image library's pictures are seen too.
constexpr std::size_t FrameSizedBytes = 1'000'000;
std::atomic<bool> counting{false};
std::atomic<int> frame_sized_allocations{0};

void noteAllocation(std::size_t size) {
    if (counting && size >= FrameSizedBytes) {
        ++frame_sized_allocations;
    }
}

} // namespace

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer owns malloc; it calls this hook for every allocation.
extern "C" void __sanitizer_malloc_hook(const volatile void*, std::size_t size) {
    noteAllocation(size);
}
#else
// Every allocation of the process, operator new's included, passes through these.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* memory, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);

void* malloc(std::size_t size) {
    noteAllocation(size);
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
    noteAllocation(count * size);
    return __libc_calloc(count, size);
}
void* realloc(void* memory, std::size_t size) {
    noteAllocation(size);
    return __libc_realloc(memory, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) {
    noteAllocation(size);
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** memory, std::size_t alignment, std::size_t size) {
    noteAllocation(size);
    *memory = __libc_memalign(alignment, size);
    return *memory != nullptr ? 0 : ENOMEM;
}
}
#endif

namespace korvane {
namespace {

// The window with a camera whose frames are handled while the allocation counter counts.
struct CountedFrames {
    CountedFrames() {
        capture.names = {"UI-1"};
        form.FormCreate();
        form.Timer1Timer();
        camera.setFrameHandler([this](const FrameView& frame) {
            counting = true;
            form.VideoCapture1VideoFrame(frame);
            counting = false;
        });
    }

    TestStation station;
    FakeSerialPort serial;
    FakeCaptureDevice capture;
    ScriptedDialogs dialogs;
    FakeShell shell;
    TMainform form{Devices{serial, capture, dialogs, shell}};
    SimulatedCamera camera{[] { return 237710; }};
};

TEST(FrameEvent, AllocatesNoFrameSizedBufferAfterTheFirstFrame) {
    // The counter sees what it is meant to see, from C++ and from the image library.
    counting = true;
    auto* probe = new std::vector<std::uint8_t>(FrameSizedBytes);
    const QImage picture(1000, 1000, QImage::Format_RGB888);
    counting = false;
    delete probe;
    ASSERT_EQ(frame_sized_allocations, 2);

    CountedFrames bench;
    auto& [station, serial, capture, dialogs, shell, form, camera] = bench;
    camera.deliverFrame();
    camera.deliverFrame();
    const int after_first_frames = frame_sized_allocations;

    for (const int zoom : {6, 1, 3, 1, 6, 2}) {
        form.state().SetupSettings.MeetZoomFactor = zoom;
        camera.deliverFrame();
    }
    EXPECT_EQ(frame_sized_allocations - after_first_frames, 0);
    EXPECT_GT(form.framesReceived(), 7);
}

TEST(FrameEvent, AllocatesNoFrameSizedBufferAfterTheFirstFramesOfADeSqueezeMode) {
    CountedFrames bench;
    auto& [station, serial, capture, dialogs, shell, form, camera] = bench;
    camera.deliverFrame();
    const auto* Image1 = form.findChild<PaintBox*>(QStringLiteral("Image1"));
    for (const auto& [item, fit] : {std::pair{"N20Xdesqueeze1", 0}, std::pair{"MenuItem1", 0},
                                    std::pair{"N185Xdesqueeze1", 1}}) {
        form.state().SetupSettings.SqueezeFit = fit;
        form.findChild<QAction*>(QString::fromLatin1(item))->trigger();
        // The pictures are the image library's own memory, out of the counter's sight: after
        // the first two frames of a mode, every frame is shown in one of those two pictures
        // (an image's serial number, the upper half of its cache key, is new with every image).
        const auto serial = [Image1] { return Image1->image().cacheKey() >> 32; };
        std::set<qint64> pictures;
        for (int first = 0; first < 2; ++first) {
            camera.deliverFrame();
            pictures.insert(serial());
        }
        ASSERT_EQ(pictures.size(), 2u) << item;
        EXPECT_EQ(Image1->image().height(), Image1->height()) << item;
        const int after_first_frames = frame_sized_allocations;
        for (const int zoom : {6, 1, 3}) {
            form.state().SetupSettings.MeetZoomFactor = zoom;
            camera.deliverFrame();
            EXPECT_TRUE(pictures.contains(serial())) << item << " " << zoom;
        }
        EXPECT_EQ(frame_sized_allocations - after_first_frames, 0) << item;
    }
}

struct SinkFrameCase {
    const char* name;
    QVideoFrameFormat::PixelFormat format;
    int width;
    int height;
};

class QtCameraFrames : public ::testing::TestWithParam<SinkFrameCase> {};

// Frames of the camera's own format go from Qt Multimedia's sink through the newest-frame
// mailbox, the conversion and the frame event without a frame-sized allocation.
TEST_P(QtCameraFrames, AllocateNoFrameSizedBufferAfterTheFirstFrames) {
    const SinkFrameCase c = GetParam();
    TestStation station;
    FakeSerialPort serial;
    QtCaptureDevice camera;
    ScriptedDialogs dialogs;
    FakeShell shell;
    TMainform form{Devices{serial, camera, dialogs, shell}};
    form.FormCreate();

    // The camera's buffers, made before counting as a camera driver makes them.
    std::vector<QVideoFrame> frames;
    for (int i = 0; i < 3; ++i) {
        QVideoFrame frame(QVideoFrameFormat(QSize(c.width, c.height), c.format));
        ASSERT_TRUE(frame.map(QVideoFrame::WriteOnly)) << c.name;
        for (int plane = 0; plane < frame.planeCount(); ++plane) {
            std::fill_n(frame.bits(plane), frame.mappedBytes(plane),
                        static_cast<std::uint8_t>(60 + 40 * i));
        }
        frame.unmap();
        frames.push_back(frame);
    }
    const auto deliver = [&](const QVideoFrame& frame) {
        const long before = form.framesReceived();
        camera.videoSink().setVideoFrame(frame);
        return waitFor([&] { return form.framesReceived() == before + 1; });
    };
    ASSERT_TRUE(deliver(frames[0])) << c.name;
    ASSERT_TRUE(deliver(frames[1])) << c.name;

    const int before = frame_sized_allocations;
    counting = true;
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(deliver(frames[static_cast<std::size_t>(i % 3)])) << c.name;
    }
    counting = false;
    EXPECT_EQ(frame_sized_allocations - before, 0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Formats, QtCameraFrames,
    ::testing::Values(SinkFrameCase{"YUYV", QVideoFrameFormat::Format_YUYV, 1600, 1200},
                      SinkFrameCase{"NV12", QVideoFrameFormat::Format_NV12, 1600, 1200},
                      SinkFrameCase{"BGRX", QVideoFrameFormat::Format_BGRX8888, 1600, 1200},
                      SinkFrameCase{"NV12_1080p", QVideoFrameFormat::Format_NV12, 1920, 1080}),
    [](const auto& info) { return std::string(info.param.name); });

#ifdef KORVANE_HAS_ARAVIS
// Aravis's simulated camera through the industrial backend and the frame event: nothing of
// ours allocates a frame-sized buffer per frame (the camera's own buffers are a fixed pool).
TEST(AravisCameraFrames, AllocateNoFrameSizedBufferAfterTheFirstFrames) {
    TestStation station;
    FakeSerialPort serial;
    AravisCaptureDevice camera({"Fake"});
    ScriptedDialogs dialogs;
    FakeShell shell;
    TMainform form{Devices{serial, camera, dialogs, shell}};
    form.FormCreate();
    camera.setFrameRate(30.0);
    ASSERT_TRUE(camera.selectDevice("Fake (1)"));
    ASSERT_TRUE(camera.start());
    ASSERT_TRUE(waitFor([&] { return form.framesReceived() >= 2; }, 15000));

    const int before = frame_sized_allocations;
    const long frames_before = form.framesReceived();
    counting = true;
    const bool arrived = waitFor([&] { return form.framesReceived() >= frames_before + 8; }, 15000);
    counting = false;
    camera.stop();
    ASSERT_TRUE(arrived);
    EXPECT_EQ(frame_sized_allocations - before, 0);
}
#endif

} // namespace
} // namespace korvane
