#include "app/mainform.h"

#include "app/paint_box.h"
#include "platform/doubles/fake_capture_device.h"
#include "platform/doubles/fake_serial_port.h"
#include "platform/doubles/fake_shell.h"
#include "platform/doubles/scripted_dialogs.h"
#include "sim/simulated_camera.h"
#include "tests/app/test_station.h"

#include <QAction>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <set>
#include <vector>

namespace {

// Allocations of a frame's size or more, counted while `counting` is set.
constexpr std::size_t FrameSizedBytes = 1'000'000;
std::atomic<bool> counting{false};
std::atomic<int> frame_sized_allocations{0};

void* allocate(std::size_t size) {
    if (counting && size >= FrameSizedBytes) {
        ++frame_sized_allocations;
    }
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}

} // namespace

void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete[](void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
    std::free(memory);
}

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
    // The counter sees what it is meant to see.
    counting = true;
    auto* probe = new std::vector<std::uint8_t>(FrameSizedBytes);
    counting = false;
    delete probe;
    ASSERT_EQ(frame_sized_allocations, 1);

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

} // namespace
} // namespace korvane
