#include "bench/avx2_floor.h"
#include "bench/opencv_convert.h"
#include "bench/per_target.h"
#include "common/cache_aligned.h"
#include "common/constants.h"
#include "platform/frame_conversion.h"

#include <benchmark/benchmark.h>
#include <hwy/highway.h>
#include <opencv2/core/utility.hpp>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace korvane {
namespace {

// A camera frame of one layout, rows without padding, filled with noise.
struct CameraBytes {
    CameraBytes(PixelLayout layout, int width, int height) {
        const bool two_planes = layout == PixelLayout::Nv12 || layout == PixelLayout::Nv21;
        int row_bytes = width;
        if (layout == PixelLayout::Bgr24 || layout == PixelLayout::Rgb24) {
            row_bytes = 3 * width;
        } else if (layout == PixelLayout::Bgrx32 || layout == PixelLayout::Xrgb32) {
            row_bytes = 4 * width;
        } else if (layout == PixelLayout::Yuyv || layout == PixelLayout::Uyvy) {
            row_bytes = 4 * ((width + 1) / 2);
        }
        const std::size_t chroma_bytes =
            two_planes ? static_cast<std::size_t>(2 * ((width + 1) / 2)) * ((height + 1) / 2) : 0;
        bytes.resize(static_cast<std::size_t>(row_bytes) * height + chroma_bytes);
        std::mt19937 random(7);
        for (std::uint8_t& byte : bytes) {
            byte = static_cast<std::uint8_t>(random());
        }
        source.layout = layout;
        source.width = width;
        source.height = height;
        source.plane[0] = bytes.data();
        source.stride_bytes[0] = row_bytes;
        source.plane_bytes[0] = static_cast<std::size_t>(row_bytes) * height;
        if (two_planes) {
            source.plane[1] = bytes.data() + source.plane_bytes[0];
            source.stride_bytes[1] = 2 * ((width + 1) / 2);
            source.plane_bytes[1] = chroma_bytes;
        }
    }

    std::vector<std::uint8_t> bytes;
    SourceFrame source;
};

// One camera frame into the kept 1600 x 1200 frame: converted, turned, and for other sizes
// cut and scaled. Bytes are the camera's.
void BM_CameraConvert(benchmark::State& state, PixelLayout layout, int width, int height,
                      KernelPath path = KernelPath::Vector) {
    const CameraBytes camera(layout, width, height);
    FrameConverter converter(CapWidth, CapHeight, path);
    for (auto _ : state) {
        benchmark::DoNotOptimize(converter.convert(camera.source));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(camera.bytes.size()));
}

// The reference: OpenCV's cvtColor of the same bytes into blue-green-red, on one thread as ours
// runs. It neither turns nor scales; opencv_convert.cpp says where it has no code of its own
// for a layout and which it takes instead.
void BM_CameraConvertOpenCV(benchmark::State& state, PixelLayout layout, int width, int height) {
    const CameraBytes camera(layout, width, height);
    const int threads = cv::getNumThreads();
    cv::setNumThreads(1);
    OpenCvConversion reference(layout, width, height, camera.bytes.data());
    for (auto _ : state) {
        reference.convert();
        benchmark::DoNotOptimize(reference.result().data);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(camera.bytes.size()));
    cv::setNumThreads(threads);
}

// The memory floor for the same frame: its bytes read once and the kept frame's written once,
// row by row, 32 bytes an instruction with AVX2, into a frame on cache lines as the converter's.
void BM_CameraReadWriteFloor(benchmark::State& state, PixelLayout layout, int width, int height) {
    if (!HasAvx2Floor()) {
        state.SkipWithError("the floor needs AVX2");
        return;
    }
    const CameraBytes camera(layout, width, height);
    CacheAlignedBytes kept(static_cast<std::size_t>(CapWidth) * CapHeight * 3);
    benchmark::DoNotOptimize(kept.data()); // the writes are seen, so they are made
    for (auto _ : state) {
        ReadWriteBytesAvx2(camera.bytes.data(), camera.bytes.size(), kept.data(), kept.size(),
                           CapHeight);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(camera.bytes.size()));
}

struct CameraCase {
    const char* name;
    PixelLayout layout;
};

// The layouts cameras deliver at the kept frame's size. Each is timed with the vector code held
// to every instruction set the processor has, then the scalar reference, OpenCV and the floor,
// so that one run shows them side by side.
constexpr CameraCase FullSizeCases[] = {
    {"BGR24", PixelLayout::Bgr24},         {"RGB24", PixelLayout::Rgb24},
    {"BGRX32", PixelLayout::Bgrx32},       {"XRGB32", PixelLayout::Xrgb32},
    {"Mono8", PixelLayout::Mono8},         {"YUYV", PixelLayout::Yuyv},
    {"UYVY", PixelLayout::Uyvy},           {"NV12", PixelLayout::Nv12},
    {"BayerRG8", PixelLayout::BayerRggb8},
};

[[maybe_unused]] const bool FullSizeCasesRegistered = [] {
    const auto ms = benchmark::kMillisecond;
    for (const CameraCase& c : FullSizeCases) {
        const std::string name = c.name;
        const PixelLayout layout = c.layout;
        RegisterPerTarget(
            "BM_CameraConvert/" + name, HWY_TARGETS,
            [layout](benchmark::State& state) {
                BM_CameraConvert(state, layout, CapWidth, CapHeight);
            },
            ms);
        benchmark::RegisterBenchmark(("BM_CameraConvert/" + name + "_scalar").c_str(),
                                     BM_CameraConvert, layout, CapWidth, CapHeight,
                                     KernelPath::Scalar)
            ->Unit(ms);
        benchmark::RegisterBenchmark(("BM_CameraConvertOpenCV/" + name).c_str(),
                                     BM_CameraConvertOpenCV, layout, CapWidth, CapHeight)
            ->Unit(ms);
        benchmark::RegisterBenchmark(("BM_CameraReadWriteFloor/" + name).c_str(),
                                     BM_CameraReadWriteFloor, layout, CapWidth, CapHeight)
            ->Unit(ms);
    }
    return true;
}();

// Cameras of other sizes: a 16:9 frame cut and enlarged, a small webcam enlarged; their
// columns do not follow one another, so every pixel is gathered.
#define KORVANE_SCALED_CASE(name, layout, width, height)                                           \
    BENCHMARK_CAPTURE(BM_CameraConvert, name, layout, width, height)                               \
        ->Unit(benchmark::kMillisecond);                                                           \
    BENCHMARK_CAPTURE(BM_CameraConvert, name##_scalar, layout, width, height, KernelPath::Scalar)  \
        ->Unit(benchmark::kMillisecond);                                                           \
    BENCHMARK_CAPTURE(BM_CameraReadWriteFloor, name, layout, width, height)                        \
        ->Unit(benchmark::kMillisecond)

KORVANE_SCALED_CASE(NV12_1920x1080, PixelLayout::Nv12, 1920, 1080);
KORVANE_SCALED_CASE(YUYV_640x480, PixelLayout::Yuyv, 640, 480);

} // namespace
} // namespace korvane
