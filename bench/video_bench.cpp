#include "bench/camera_frame.h"
#include "bench/opencv_measure.h"
#include "common/constants.h"
#include "video/display_picture.h"
#include "video/measurement.h"
#include "video/zoom_capture.h"

#include <benchmark/benchmark.h>
#include <opencv2/core/utility.hpp>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>

namespace korvane {
namespace {

constexpr std::int64_t FrameBytes = static_cast<std::int64_t>(CapWidth) * CapHeight * 3;

std::int64_t AreaBytes(const MeasureArea& area) {
    return static_cast<std::int64_t>(area.width) * area.height * 3;
}

// Sums the bytes of `rows` rows of `row_bytes`, `stride` apart. Sums of 250 bytes fit in 16 bits
// (250 x 255 < 65536), which lets the compiler add the bytes sixteen at a time, so the sum keeps
// up with the bytes arriving.
std::uint64_t SumBytes(const std::uint8_t* first, int rows, int row_bytes, int stride) {
    constexpr int Chunk = 250;
    std::uint64_t sum = 0;
    for (int y = 0; y < rows; ++y) {
        const std::uint8_t* row = first + static_cast<long>(y) * stride;
        for (int x = 0; x < row_bytes; x += Chunk) {
            const int end = std::min(x + Chunk, row_bytes);
            std::uint16_t chunk = 0;
            for (int i = x; i < end; ++i) {
                chunk = static_cast<std::uint16_t>(chunk + row[i]);
            }
            sum += chunk;
        }
    }
    return sum;
}

// The memory floor of the measurement: every byte of the measure area's rows read once.
void BM_ReadFloor_Area(benchmark::State& state) {
    const std::vector<std::uint8_t> bgr = TargetFrameBytes();
    const MeasureScene scene = MakeMeasureScene(ViewOf(bgr));
    const MeasureArea& a = scene.area;
    const std::uint8_t* first = scene.frame.row(a.top) + 3 * a.left;
    for (auto _ : state) {
        benchmark::DoNotOptimize(SumBytes(first, a.height, 3 * a.width, scene.frame.strideBytes()));
    }
    state.SetBytesProcessed(state.iterations() * AreaBytes(a));
}
BENCHMARK(BM_ReadFloor_Area)->Unit(benchmark::kMicrosecond);

// The floor of the crop: one whole frame copied.
void BM_CopyFloor_Frame(benchmark::State& state) {
    const std::vector<std::uint8_t> source = TargetFrameBytes();
    std::vector<std::uint8_t> copy(source.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), source.data(), source.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * FrameBytes);
}
BENCHMARK(BM_CopyFloor_Frame)->Unit(benchmark::kMicrosecond);

// The crop of a zoom step into the working frame the window keeps.
void BM_Crop(benchmark::State& state) {
    const std::vector<std::uint8_t> bgr = TargetFrameBytes();
    const FrameView view = ViewOf(bgr);
    const int zoom = static_cast<int>(state.range(0));
    Setup settings;
    WorkingFrame frame;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ZoomCapture(view, zoom, settings, frame));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * frame.height() * frame.strideBytes());
}
BENCHMARK(BM_Crop)->Arg(1)->Arg(6)->Unit(benchmark::kMicrosecond);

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

std::string Describe(const MeasureResults& r) {
    std::ostringstream text;
    text.precision(17);
    text << "H " << r.ContrastH << " V " << r.ContrastV << " mean " << r.GemiddeldeNiveau
         << " level " << r.VideoLevel << " search " << r.SearchX << "," << r.SearchY;
    return text.str();
}

// The same sums with OpenCV, on one thread as ours run; checked equal to ours before timing.
void BM_MeasureOpenCV(benchmark::State& state) {
    const std::vector<std::uint8_t> bgr = TargetFrameBytes();
    const MeasureScene scene = MakeMeasureScene(ViewOf(bgr));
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

    const int threads = cv::getNumThreads();
    cv::setNumThreads(1);
    OpenCvMeasure reference;
    const MeasureResults theirs = reference.measure(scene.frame, scene.area, BenchStartY);
    if (theirs != ours) {
        state.SkipWithError(
            ("OpenCV differs: ours " + Describe(ours) + "; OpenCV " + Describe(theirs)).c_str());
    }
    for (auto _ : state) { // not entered after an error
        benchmark::DoNotOptimize(reference.measure(scene.frame, scene.area, BenchStartY));
    }
    state.SetBytesProcessed(state.iterations() * AreaBytes(scene.area));
    cv::setNumThreads(threads);
}
BENCHMARK(BM_MeasureOpenCV)->Unit(benchmark::kMicrosecond);

// The working frame brought to the 640 x 480 picture.
void BM_DisplayConvert(benchmark::State& state) {
    const std::vector<std::uint8_t> bgr = TargetFrameBytes();
    const MeasureScene scene = MakeMeasureScene(ViewOf(bgr));
    DisplayPicture display;
    for (auto _ : state) {
        benchmark::DoNotOptimize(display.render(scene.frame).constBits());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DisplayConvert)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace korvane
