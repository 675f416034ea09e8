#include "bench/avx2_floor.h"
#include "bench/camera_frame.h"
#include "bench/opencv_measure.h"
#include "bench/per_target.h"
#include "common/constants.h"
#include "video/area_sum_kernel.h"
#include "video/axis_contrast.h"
#include "video/display_picture.h"
#include "video/measurement.h"

#include <benchmark/benchmark.h>
#include <hwy/highway.h>
#include <hwy/targets.h>
#include <opencv2/core/utility.hpp>

#include <sstream>
#include <string>

namespace korvane {
namespace {

std::int64_t AreaBytes(const MeasureArea& area) {
    return static_cast<std::int64_t>(area.width) * area.height * 3;
}

// The memory floor of the measurement: exactly the bytes it reads (the area's green bytes' row
// above it, and each area row with the right-hand neighbour of its last pixel) summed with AVX2,
// 32 bytes an instruction.
void BM_ReadFloor_Area(benchmark::State& state) {
    if (!HasAvx2Floor()) {
        state.SkipWithError("the floor needs AVX2");
        return;
    }
    const std::vector<std::uint8_t> bgr = TargetFrameBytes();
    const MeasureScene scene = MakeMeasureScene(ViewOf(bgr));
    const MeasureArea& a = scene.area;
    const std::uint8_t* above = scene.frame.row(a.top - 1) + 3 * a.left;
    const int stride = scene.frame.stride_bytes;
    for (auto _ : state) {
        benchmark::DoNotOptimize(SumBytesAvx2(above, 1, 3 * a.width, stride) +
                                 SumBytesAvx2(above + stride, a.height, 3 * (a.width + 1), stride));
    }
    state.SetBytesProcessed(state.iterations() * AreaBytes(a));
}
BENCHMARK(BM_ReadFloor_Area)->Unit(benchmark::kMicrosecond);

// The frame event's four passes over the largest measure area.
void BM_Measure(benchmark::State& state) {
    const std::vector<std::uint8_t> bgr = TargetFrameBytes();
    const MeasureScene scene = MakeMeasureScene(ViewOf(bgr));
    MetingRecord meting;
    for (auto _ : state) {
        const AreaSums sums = MeasureAreaSums(scene.frame, scene.area);
        benchmark::DoNotOptimize(ContrastHorizontalPixel(meting, sums));
        ContrastVerticalPixel(meting, sums);
        GemiddeldeVideo(meting, sums, BenchStartY);
        benchmark::DoNotOptimize(meting);
    }
    state.SetBytesProcessed(state.iterations() * AreaBytes(scene.area));
}
BENCHMARK(BM_Measure)->Unit(benchmark::kMicrosecond);

// Each axis's own contrast, measured only while auto focus runs, over a square area of the
// argument's side at the frame's centre; BM_Measure above is the plain measurement of the
// 1000-pixel area in the same run.
void BM_AxisContrasts(benchmark::State& state) {
    const std::vector<std::uint8_t> bgr = TargetFrameBytes();
    const FrameView frame = ViewOf(bgr);
    const auto side = static_cast<int>(state.range(0));
    const MeasureArea area{(frame.width - side) / 2, (frame.height - side) / 2, side, side};
    for (auto _ : state) {
        benchmark::DoNotOptimize(MeasureAxisContrasts(frame, area));
    }
    state.SetBytesProcessed(state.iterations() * AreaBytes(area));
}
BENCHMARK(BM_AxisContrasts)->ArgName("area")->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The same with the vector code held to one instruction set, for each the processor has:
// the floor above is AVX2, so BM_Measure/AVX2 is its like-for-like peer.
[[maybe_unused]] const bool MeasureTargetsRegistered = [] {
    RegisterPerTarget("BM_Measure", AreaSumTargets(), BM_Measure, benchmark::kMicrosecond);
    return true;
}();

std::string Describe(const MeasureResults& r) {
    std::ostringstream text;
    text.precision(17);
    text << "H " << r.ContrastH << " V " << r.ContrastV << " mean " << r.GemiddeldeNiveau
         << " level " << r.VideoLevel << " search " << r.SearchX << "," << r.SearchY;
    return text.str();
}

MeasureResults OursOn(const MeasureScene& scene) {
    MetingRecord meting;
    MeasureResults ours;
    const AreaSums sums = MeasureAreaSums(scene.frame, scene.area);
    ours.VideoLevel = ContrastHorizontalPixel(meting, sums);
    ContrastVerticalPixel(meting, sums);
    GemiddeldeVideo(meting, sums, BenchStartY);
    ours.ContrastH = meting.ContrastH;
    ours.ContrastV = meting.ContrastV;
    ours.GemiddeldeNiveau = meting.GemiddeldeNiveau;
    ours.SearchX = meting.SearchX;
    ours.SearchY = meting.SearchY;
    return ours;
}

// The same sums with OpenCV, on one thread as ours run; checked equal to ours before timing,
// on a frame of random colours and on the target timed.
void BM_MeasureOpenCV(benchmark::State& state) {
    const std::vector<std::uint8_t> random_bgr = RandomColourFrameBytes();
    const std::vector<std::uint8_t> bgr = TargetFrameBytes();
    const int threads = cv::getNumThreads();
    cv::setNumThreads(1);
    OpenCvMeasure reference;
    for (const auto* bytes : {&random_bgr, &bgr}) {
        const MeasureScene scene = MakeMeasureScene(ViewOf(*bytes));
        const MeasureResults ours = OursOn(scene);
        const MeasureResults theirs = reference.measure(scene.frame, scene.area, BenchStartY);
        if (theirs != ours) {
            state.SkipWithError(
                ("OpenCV differs: ours " + Describe(ours) + "; OpenCV " + Describe(theirs))
                    .c_str());
        }
    }
    const MeasureScene scene = MakeMeasureScene(ViewOf(bgr));
    for (auto _ : state) { // not entered after an error
        benchmark::DoNotOptimize(reference.measure(scene.frame, scene.area, BenchStartY));
    }
    state.SetBytesProcessed(state.iterations() * AreaBytes(scene.area));
    cv::setNumThreads(threads);
}
BENCHMARK(BM_MeasureOpenCV)->Unit(benchmark::kMicrosecond);

// The working frame brought to the 640 x 480 picture, by the vector code and by the scalar
// reference.
void BM_DisplayConvert(benchmark::State& state, KernelPath path) {
    const std::vector<std::uint8_t> bgr = TargetFrameBytes();
    const MeasureScene scene = MakeMeasureScene(ViewOf(bgr));
    DisplayPicture display(path);
    for (auto _ : state) {
        benchmark::DoNotOptimize(display.render(scene.frame).constBits());
        benchmark::ClobberMemory();
    }
}
BENCHMARK_CAPTURE(BM_DisplayConvert, vector, KernelPath::Vector)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DisplayConvert, scalar, KernelPath::Scalar)->Unit(benchmark::kMicrosecond);

[[maybe_unused]] const bool DisplayTargetsRegistered = [] {
    RegisterPerTarget(
        "BM_DisplayConvert", HWY_TARGETS,
        [](benchmark::State& state) { BM_DisplayConvert(state, KernelPath::Vector); },
        benchmark::kMicrosecond);
    return true;
}();

} // namespace
} // namespace korvane
