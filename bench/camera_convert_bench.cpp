#include "bench/avx2_floor.h"
#include "bench/per_target.h"
#include "common/constants.h"
#include "platform/frame_conversion.h"

#include <benchmark/benchmark.h>
#include <hwy/highway.h>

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

// The floor for the same frame: its bytes copied once into a kept buffer with AVX2.
void BM_CameraCopyFloor(benchmark::State& state, PixelLayout layout, int width, int height) {
    const CameraBytes camera(layout, width, height);
    std::vector<std::uint8_t> copy(camera.bytes.size());
    benchmark::DoNotOptimize(copy.data()); // the copy is seen, so it is made
    for (auto _ : state) {
        CopyBytesAvx2(copy.data(), camera.bytes.data(), camera.bytes.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(camera.bytes.size()));
}

#define KORVANE_CAMERA_CASE(name, layout, width, height)                                           \
    BENCHMARK_CAPTURE(BM_CameraConvert, name, layout, width, height)                               \
        ->Unit(benchmark::kMillisecond);                                                           \
    BENCHMARK_CAPTURE(BM_CameraConvert, name##_scalar, layout, width, height, KernelPath::Scalar)  \
        ->Unit(benchmark::kMillisecond);                                                           \
    BENCHMARK_CAPTURE(BM_CameraCopyFloor, name, layout, width, height)                             \
        ->Unit(benchmark::kMillisecond)

KORVANE_CAMERA_CASE(BGR24, PixelLayout::Bgr24, 1600, 1200);
KORVANE_CAMERA_CASE(RGB24, PixelLayout::Rgb24, 1600, 1200);
KORVANE_CAMERA_CASE(BGRX32, PixelLayout::Bgrx32, 1600, 1200);
KORVANE_CAMERA_CASE(XRGB32, PixelLayout::Xrgb32, 1600, 1200);
KORVANE_CAMERA_CASE(Mono8, PixelLayout::Mono8, 1600, 1200);
KORVANE_CAMERA_CASE(YUYV, PixelLayout::Yuyv, 1600, 1200);
KORVANE_CAMERA_CASE(UYVY, PixelLayout::Uyvy, 1600, 1200);
KORVANE_CAMERA_CASE(NV12, PixelLayout::Nv12, 1600, 1200);
KORVANE_CAMERA_CASE(BayerRG8, PixelLayout::BayerRggb8, 1600, 1200);
KORVANE_CAMERA_CASE(NV12_1920x1080, PixelLayout::Nv12, 1920, 1080);
KORVANE_CAMERA_CASE(YUYV_640x480, PixelLayout::Yuyv, 640, 480);

// The most common camera layouts with the vector code held to each instruction set.
[[maybe_unused]] const bool CameraTargetsRegistered = [] {
    const auto one = [](const char* name, PixelLayout layout) {
        RegisterPerTarget(
            std::string("BM_CameraConvert/") + name, HWY_TARGETS,
            [layout](benchmark::State& state) { BM_CameraConvert(state, layout, 1600, 1200); },
            benchmark::kMillisecond);
    };
    one("BGR24", PixelLayout::Bgr24);
    one("YUYV", PixelLayout::Yuyv);
    one("NV12", PixelLayout::Nv12);
    return true;
}();

} // namespace
} // namespace korvane
