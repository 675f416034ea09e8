#include "actuator/position_math.h"
#include "app/mainform.h"
#include "bench/camera_frame.h"
#include "bench/time_counters.h"
#include "display/contrast_graph.h"
#include "display/focus_scale.h"
#include "platform/doubles/fake_capture_device.h"
#include "platform/doubles/fake_serial_port.h"
#include "platform/doubles/fake_shell.h"
#include "platform/doubles/scripted_dialogs.h"
#include "video/measurement.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <ctime>
#include <pthread.h>
#include <string>
#include <thread>
#include <vector>

namespace korvane {
namespace {

// A full history that rises to a peak and falls again, as while the operator focuses through it.
KorvaneState GraphState() {
    KorvaneState state;
    state.SetupSettings.GraphGain = 4;
    state.SetupSettings.MaxLine = true;
    for (int i = MeetWaardenArray::first_index; i <= MeetWaardenArray::last_index; ++i) {
        const double sharpness = std::exp(-std::pow((i - 180) / 60.0, 2));
        state.MeetWaarden[i] = {10 + 40 * sharpness, 8 + 30 * sharpness, 200000.0 + 100 * i};
    }
    state.Meting.ContrastH = 22;
    state.Meting.ContrastV = 17;
    MeetwaardenShift(state); // finds the peaks the graph marks
    return state;
}

// Argument 0: a picture drawn whole (as a report takes it); 1: the display tick's painter, which
// keeps the background and its two pictures from one tick to the next.
void DrawGraph(benchmark::State& state, bool TypeGraph) {
    const KorvaneState korvane = GraphState();
    const ContrastGraphWords words{QStringLiteral("H contrast"), QStringLiteral("V contrast"),
                                   QStringLiteral("Δ"), QStringLiteral("TOP"), QString()};
    ContrastGraphPainter painter;
    for (auto _ : state) {
        if (state.range(0) != 0) {
            benchmark::DoNotOptimize(painter.draw(korvane, TypeGraph, words).constBits());
        } else {
            const QImage graph = DrawContrastGraph(korvane, TypeGraph, words);
            benchmark::DoNotOptimize(graph.constBits());
        }
    }
}

void BM_BarGraphDraw(benchmark::State& state) {
    DrawGraph(state, true);
}
BENCHMARK(BM_BarGraphDraw)->ArgName("painter")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_LineGraphDraw(benchmark::State& state) {
    DrawGraph(state, false);
}
BENCHMARK(BM_LineGraphDraw)->ArgName("painter")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The fine focus scale of a 50 mm lens on the long mount, pointer mid-block, offset shown.
void BM_DrawFocusAxis(benchmark::State& state) {
    KorvaneState korvane;
    korvane.SetupSettings.MeterFeet = u'M';
    korvane.IOWaarden.MODLong = true;
    korvane.SetupSettings.BFOEnabled = true;
    korvane.Meting.FocalLenght = 50;
    korvane.Meting.FocusPosRuw = 3;
    korvane.Meting.FocusPosFine = 1000;
    korvane.TargetLocation = 200000;
    korvane.CurrentWaarde = -1;
    MODDistance(korvane);
    const FocusScaleWords words{QStringLiteral("BF offset"),
                                QStringLiteral("The cameramount is not in a reference position !")};
    for (auto _ : state) {
        const FineScaleDrawing drawing = DrawFineScaleImage(korvane, words);
        benchmark::DoNotOptimize(drawing.image.constBits());
    }
}
BENCHMARK(BM_DrawFocusAxis)->Unit(benchmark::kMicrosecond);

// A station folder of its own, the current folder while it lives, holding the small distance
// table the window's start-up reads; the window writes its settings there too.
class StationFolder {
  public:
    StationFolder() : previous_(QDir::currentPath()) {
        QDir::setCurrent(folder_.path());
        QFile table(folder_.filePath(QStringLiteral("Korvane-loc.ini")));
        table.open(QIODevice::WriteOnly);
        table.write("268855\r\n0 0 239785 1.00\r\n1 0 1 FEET\r\n");
    }
    ~StationFolder() { QDir::setCurrent(previous_); }
    StationFolder(const StationFolder&) = delete;
    StationFolder& operator=(const StationFolder&) = delete;

  private:
    QTemporaryDir folder_;
    QString previous_;
};

// Distinct camera frames, more bytes than the processor's caches hold, so each frame event
// reads its frame from memory as in the program: the target with a little noise of its own.
std::vector<std::vector<std::uint8_t>> FrameRing() {
    constexpr int RingFrames = 16; // 92 MB
    const std::vector<std::uint8_t> target = TargetFrameBytes();
    std::vector<std::vector<std::uint8_t>> ring(RingFrames, target);
    std::uint32_t noise = 1;
    for (std::vector<std::uint8_t>& frame : ring) {
        for (std::uint8_t& byte : frame) {
            noise = noise * 1664525u + 1013904223u;
            byte = static_cast<std::uint8_t>(
                std::clamp(byte + static_cast<int>(noise >> 30) - 1, 0, 255));
        }
    }
    return ring;
}

// The window started on test doubles, camera present, no actuator unless a port is named.
struct StartedWindow {
    explicit StartedWindow(benchmark::State& state, bool with_port = false) {
        if (with_port) {
            serial.names = {"COM3"};
        }
        form.show();
        form.FormCreate();
        if (!dialogs.shown.empty()) {
            state.SkipWithError(("start-up failed: " + dialogs.shown.front().text).c_str());
        }
        QCoreApplication::processEvents();
    }

    // Homing has run to the end stop, as in a program in use: the start-up progress ends at its
    // next tick, and its timer with it.
    void homed(benchmark::State& state) {
        form.state().fase = HomingPhase::Homed;
        form.state().EindsstandBereikt = true;
        const QTimer* progress = form.findChild<QTimer*>(QStringLiteral("Timer4"));
        QDeadlineTimer deadline(std::chrono::seconds(5));
        while (progress->isActive() && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
        if (progress->isActive()) {
            state.SkipWithError("start-up did not end");
        }
    }

    StationFolder station;
    FakeSerialPort serial; // no port names: no actuator
    FakeCaptureDevice capture;
    ScriptedDialogs dialogs;
    FakeShell shell;
    TMainform form{Devices{serial, capture, dialogs, shell}};
};

// One camera frame through the started window: crop, picture, measurement and read-out, and
// the window painting the new picture; a new frame each time, from a ring larger than the caches.
// Argument 0: the frame is read from memory, the worst case; 1: the frame was written just
// before, as the camera's conversion (or the simulator) does in the program, outside the time.
void BM_FrameEvent(benchmark::State& state) {
    const bool just_written = state.range(0) != 0;
    const std::vector<std::vector<std::uint8_t>> ring = FrameRing();
    std::vector<std::uint8_t> written(ring.front().size());
    StartedWindow window(state);
    KorvaneState& korvane = window.form.state();
    korvane.SetupSettings.MeetZoomFactor = 1;
    korvane.SetupSettings.MSx = BenchAreaSize;
    korvane.SetupSettings.MSy = BenchAreaSize;
    korvane.MeasureAreaX = BenchStartX;
    korvane.MeasureAreaY = BenchStartY;
    std::size_t next = 0;
    for (auto _ : state) { // not entered after an error
        const std::vector<std::uint8_t>* frame = &ring[next];
        if (just_written) {
            state.PauseTiming();
            std::copy(frame->begin(), frame->end(), written.begin());
            frame = &written;
            state.ResumeTiming();
        }
        window.form.VideoCapture1VideoFrame(ViewOf(*frame));
        next = (next + 1) % ring.size();
        // The window paints and its timers run, as in the program.
        QCoreApplication::processEvents();
    }
    if (window.form.framesReceived() != state.iterations()) {
        state.SkipWithError("a frame did not reach the window");
    }
    state.counters["ring_MB"] = static_cast<double>(ring.size() * ring.front().size()) / 1e6;
}
BENCHMARK(BM_FrameEvent)->ArgName("just_written")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A status reply's bytes through the link to the focus-scale pictures and the offset box, and
// the window painting what changed. Argument 0: nothing shown changes (a carriage at rest);
// 1: the pointer moves with every reply. The per-reply times give the 99th percentile and the
// worst.
void BM_ReplyToRedraw(benchmark::State& state) {
    const bool moving = state.range(0) != 0;
    StartedWindow window(state, true);
    window.homed(state);
    KorvaneState& korvane = window.form.state();
    korvane.SetupSettings.BFOEnabled = true;
    korvane.Meting.FocalLenght = 50;
    const std::string reply = "`l123456`:14`\r\n";
    std::vector<double> times_ms;
    times_ms.reserve(1 << 16);
    int fine = 0;
    for (auto _ : state) {
        if (moving) {
            fine = (fine + 37) % FineFocusScale;
            korvane.Meting.FocusPosFine = fine;
        }
        const auto start = std::chrono::steady_clock::now();
        window.serial.deliver(reply);
        QCoreApplication::processEvents();
        times_ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    CountTimes(state, times_ms);
}
BENCHMARK(BM_ReplyToRedraw)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

double CpuSeconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The program at rest, without the simulator: the event loop runs with its own timers,
// distinct frames arrive seven a second and status replies twenty a second, nothing shown
// changes. Replies arrive as a serial port's would: a thread of their own wakes at each due
// time and hands the bytes to the window's thread, which takes them as soon as it is free, so a
// reply's time, from its arrival to its redraw, counts any wait behind a frame event and
// nothing of a timer's coarseness. That thread stands in for the serial driver, which wakes the
// program's own poll without a thread of the program's: its time is taken off the process's.
// Counters: the program's share of a core, the frame event's within it (the handler alone:
// measurement and picture, not the painting that follows), the stand-in thread's, and the
// replies' times. The arguments: the measure area's size, whether frames arrive (without them
// the share is the timers' and the replies' alone), and the seconds of rest (long enough that the
// 99th percentile is not simply the worst reply). Each case runs three times: on a shared machine
// one run can meet a neighbour's load, and the median is the figure to quote.
void BM_AtRest(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    constexpr int FrameIntervalMs = 143;
    constexpr auto ReplyInterval = std::chrono::milliseconds(50);
    const int rest_ms = static_cast<int>(state.range(2)) * 1000;
    const std::vector<std::vector<std::uint8_t>> ring = FrameRing();
    StartedWindow window(state, true);
    window.homed(state);
    KorvaneState& korvane = window.form.state();
    korvane.SetupSettings.MeetZoomFactor = 1;
    korvane.SetupSettings.MSx = static_cast<int>(state.range(0));
    korvane.SetupSettings.MSy = static_cast<int>(state.range(0));
    korvane.MeasureAreaX = BenchStartX;
    korvane.MeasureAreaY = BenchStartY;
    // A carriage at rest away from the end stop, the mount in its short reference position
    // (inputs 15 less bit 8): no warning blinks, as on a bench in use.
    const std::string reply = "`l123456`:7`\r\n";
    std::vector<double> latencies_ms;
    double cpu_share = 0.0;
    double port_share = 0.0;
    double frame_event_seconds = 0.0;
    for (auto _ : state) {
        latencies_ms.clear();
        frame_event_seconds = 0.0;
        latencies_ms.reserve(static_cast<std::size_t>(rest_ms / 50 + 1));
        std::size_t next = 0;
        QTimer frames;
        frames.setTimerType(Qt::PreciseTimer);
        QObject::connect(&frames, &QTimer::timeout, [&] {
            const double t0 = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
            window.form.VideoCapture1VideoFrame(ViewOf(ring[next]));
            frame_event_seconds += CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - t0;
            next = (next + 1) % ring.size();
        });
        // Destroyed before the thread's last hand-over could run: its posted calls go with it.
        QObject receiver;
        std::atomic<bool> resting{true};
        std::thread port([&] {
            for (auto due = Clock::now() + ReplyInterval; resting; due += ReplyInterval) {
                std::this_thread::sleep_until(due);
                const auto arrived = Clock::now();
                QMetaObject::invokeMethod(
                    &receiver,
                    [&, arrived] {
                        window.serial.deliver(reply);
                        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
                        latencies_ms.push_back(
                            std::chrono::duration<double, std::milli>(Clock::now() - arrived)
                                .count());
                    },
                    Qt::QueuedConnection);
            }
        });
        clockid_t port_clock{};
        pthread_getcpuclockid(port.native_handle(), &port_clock);
        const double cpu_before = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        const double port_before = CpuSeconds(port_clock);
        if (state.range(1) != 0) {
            frames.start(FrameIntervalMs);
        }
        QEventLoop rest;
        QTimer::singleShot(rest_ms, &rest, &QEventLoop::quit);
        rest.exec();
        const double port_seconds = CpuSeconds(port_clock) - port_before;
        const double process_seconds = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpu_before;
        cpu_share = (process_seconds - port_seconds) / (rest_ms / 1000.0);
        port_share = port_seconds / (rest_ms / 1000.0);
        frames.stop();
        resting = false;
        port.join();
    }
    if (latencies_ms.empty()) {
        return;
    }
    state.counters["cpu_percent"] = 100 * cpu_share;
    state.counters["port_thread_percent"] = 100 * port_share;
    state.counters["replies"] = static_cast<double>(latencies_ms.size());
    state.counters["frame_event_percent"] = 100 * frame_event_seconds / (rest_ms / 1000.0);
    CountTimes(state, latencies_ms, "reply_");
}
BENCHMARK(BM_AtRest)
    ->ArgNames({"area", "frames", "s"})
    ->Args({100, 1, 5})
    ->Args({1000, 1, 30})
    ->Args({1000, 0, 5})
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace korvane
