#include "actuator/position_math.h"
#include "app/mainform.h"
#include "bench/camera_frame.h"
#include "display/contrast_graph.h"
#include "display/focus_scale.h"
#include "platform/doubles/fake_capture_device.h"
#include "platform/doubles/fake_serial_port.h"
#include "platform/doubles/fake_shell.h"
#include "platform/doubles/scripted_dialogs.h"
#include "video/measurement.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>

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

void DrawGraph(benchmark::State& state, bool TypeGraph) {
    const KorvaneState korvane = GraphState();
    const ContrastGraphWords words{QStringLiteral("H contrast"), QStringLiteral("V contrast"),
                                   QStringLiteral("Δ"), QStringLiteral("TOP"), QString()};
    for (auto _ : state) {
        const QImage graph = DrawContrastGraph(korvane, TypeGraph, words);
        benchmark::DoNotOptimize(graph.constBits());
    }
}

void BM_BarGraphDraw(benchmark::State& state) {
    DrawGraph(state, true);
}
BENCHMARK(BM_BarGraphDraw)->Unit(benchmark::kMicrosecond);

void BM_LineGraphDraw(benchmark::State& state) {
    DrawGraph(state, false);
}
BENCHMARK(BM_LineGraphDraw)->Unit(benchmark::kMicrosecond);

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

// One camera frame through the started window: crop, picture, measurement and read-out.
void BM_FrameEvent(benchmark::State& state) {
    const StationFolder station;
    FakeSerialPort serial; // no port names: no actuator
    FakeCaptureDevice capture;
    ScriptedDialogs dialogs;
    FakeShell shell;
    TMainform form(Devices{serial, capture, dialogs, shell});
    form.show();
    form.FormCreate();
    if (!dialogs.shown.empty()) {
        state.SkipWithError(("start-up failed: " + dialogs.shown.front().text).c_str());
    }
    KorvaneState& korvane = form.state();
    korvane.SetupSettings.MeetZoomFactor = 1;
    korvane.SetupSettings.MSx = BenchAreaSize;
    korvane.SetupSettings.MSy = BenchAreaSize;
    korvane.MeasureAreaX = BenchStartX;
    korvane.MeasureAreaY = BenchStartY;
    const std::vector<std::uint8_t> bgr = TargetFrameBytes();
    const FrameView frame = ViewOf(bgr);
    for (auto _ : state) { // not entered after an error
        form.VideoCapture1VideoFrame(frame);
        // Between frames the window paints and its timers run, as in the program; not timed.
        state.PauseTiming();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    if (form.framesReceived() != state.iterations()) {
        state.SkipWithError("a frame did not reach the window");
    }
}
BENCHMARK(BM_FrameEvent)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace korvane
