// The pixel kernels alone, without Qt, for processors the program is not built on: every
// instruction set they were built for that this processor has is compared with the scalar path
// on random bytes. The bytes end where an unreadable page begins, so a read past them faults
// even where the sanitizers do not look (vector loads and gathers).
// Prints the instruction sets built and run; exits 1 on a difference.

#include "platform/bayer_row_kernel.h"
#include "platform/camera_row_kernel.h"
#include "platform/column_map.h"
#include "video/area_sum_kernel.h"
#include "video/picture_row_kernel.h"

#include <hwy/highway.h>
#include <hwy/targets.h>

#include <sys/mman.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace korvane {
namespace {

std::string TargetNames(std::int64_t targets) {
    std::string names;
    for (std::int64_t bit = 1; bit > 0; bit <<= 1) {
        if ((targets & bit) != 0) {
            names += names.empty() ? "" : " ";
            names += hwy::TargetName(bit);
        }
    }
    return names;
}

// Room for the largest case, and an unreadable page right after it.
class GuardedBytes {
  public:
    GuardedBytes() {
        page_ = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        size_ = (MaxBytes / page_ + 2) * page_;
        void* map =
            mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (map == MAP_FAILED) {
            std::perror("mmap");
            std::exit(2);
        }
        base_ = static_cast<std::uint8_t*>(map);
        if (mprotect(base_ + size_ - page_, page_, PROT_NONE) != 0) {
            std::perror("mprotect");
            std::exit(2);
        }
    }
    ~GuardedBytes() { munmap(base_, size_); }
    GuardedBytes(const GuardedBytes&) = delete;
    GuardedBytes& operator=(const GuardedBytes&) = delete;

    // `bytes` random bytes whose last one is the last readable byte.
    std::uint8_t* fill(std::size_t bytes, std::mt19937& random) {
        if (bytes > MaxBytes) {
            std::fprintf(stderr, "a case needs %zu bytes, more than %zu\n", bytes, MaxBytes);
            std::exit(2);
        }
        std::uint8_t* start = base_ + size_ - page_ - bytes;
        for (std::size_t i = 0; i < bytes; ++i) {
            start[i] = static_cast<std::uint8_t>(random());
        }
        return start;
    }

  private:
    static constexpr std::size_t MaxBytes = 64 * 1024;
    std::size_t page_ = 0;
    std::size_t size_ = 0;
    std::uint8_t* base_ = nullptr;
};

// `count` source columns spread evenly over `columns`, the last on the last column; turned, they
// run down, as for a camera mounted upside down.
std::vector<std::int32_t> Columns(int columns, int count, bool turned) {
    std::vector<std::int32_t> out(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const int column =
            count == 1 ? columns - 1
                       : static_cast<int>(static_cast<long>(i) * (columns - 1) / (count - 1));
        out[static_cast<std::size_t>(i)] = turned ? columns - 1 - column : column;
    }
    return out;
}

struct Tally {
    int passed = 0;
    int failed = 0;

    void add(bool same, const char* kernel, const char* what, std::int64_t target) {
        if (same) {
            ++passed;
            return;
        }
        ++failed;
        std::printf("FAILED %s, %s, on %s: not as the scalar path\n", kernel, what,
                    hwy::TargetName(target));
    }
};

struct PictureCase {
    const char* what;
    int source_pixels; // three bytes each
    int count;
    bool turned;
};

// Counts about every vector length (4 to 64 lanes), reduced, same-size and enlarged rows.
const PictureCase PictureCases[] = {
    {"one pixel", 1, 1, false},
    {"two pixels turned", 2, 2, true},
    {"odd, enlarged", 7, 480, false},
    {"odd, enlarged, turned", 7, 480, true},
    {"same size, turned", 640, 640, true},
    {"reduced", 1600, 403, false},
    {"one short of 64 lanes", 63, 63, false},
    {"one over 64 lanes", 65, 65, true},
};

void CheckPictureRows(GuardedBytes& guarded, std::mt19937& random, std::int64_t target,
                      Tally& tally) {
    for (const PictureCase& c : PictureCases) {
        const std::size_t bytes = 3 * static_cast<std::size_t>(c.source_pixels);
        const std::uint8_t* row = guarded.fill(bytes, random);
        std::vector<std::int32_t> offsets = Columns(c.source_pixels, c.count, c.turned);
        for (std::int32_t& offset : offsets) {
            offset *= 3;
        }
        std::vector<std::uint32_t> expected(offsets.size());
        std::vector<std::uint32_t> got(offsets.size(), 0u);
        SamplePictureRow(row, bytes, offsets.data(), c.count, expected.data(), KernelPath::Scalar);
        SamplePictureRow(row, bytes, offsets.data(), c.count, got.data(), KernelPath::Vector);
        tally.add(got == expected, "picture row", c.what, target);
    }
}

struct CameraCase {
    const char* what;
    CameraLayout layout;
    int source_pixels;
    int count;
    bool turned;
};

// Every coding and byte order; same-size rows take the whole-vector path (whose loads reach
// furthest at the row's ends), the others the gathers; odd sizes leave a pair's second pixel or
// a last partial vector.
const CameraCase CameraCases[] = {
    {"BGR, same size, turned", {RowCoding::Packed, 3, 0, 1, 2}, 1600, 1600, true},
    {"BGR, same size", {RowCoding::Packed, 3, 0, 1, 2}, 641, 641, false},
    {"RGB, odd, same size, turned", {RowCoding::Packed, 3, 2, 1, 0}, 641, 641, true},
    {"BGR, reduced", {RowCoding::Packed, 3, 0, 1, 2}, 1920, 161, false},
    {"XRGB, same size, turned", {RowCoding::Packed, 4, 3, 2, 1}, 1600, 1600, true},
    {"BGRX, odd, same size", {RowCoding::Packed, 4, 0, 1, 2}, 333, 333, false},
    {"BGRX, enlarged", {RowCoding::Packed, 4, 0, 1, 2}, 17, 80, false},
    {"mono, same size, turned", {RowCoding::Packed, 1, 0, 0, 0}, 333, 333, true},
    {"mono, same size", {RowCoding::Packed, 1, 0, 0, 0}, 257, 257, false},
    {"mono, reduced", {RowCoding::Packed, 1, 0, 0, 0}, 640, 403, false},
    {"YUYV, odd, enlarged", {RowCoding::PackedYuv, 2, 0, 1, 3}, 41, 130, false},
    {"YUYV, odd, same size, turned", {RowCoding::PackedYuv, 2, 0, 1, 3}, 333, 333, true},
    {"UYVY, reduced, turned", {RowCoding::PackedYuv, 2, 1, 0, 2}, 1920, 161, true},
    {"UYVY, odd, same size", {RowCoding::PackedYuv, 2, 1, 0, 2}, 257, 257, false},
    {"NV12, odd, reduced", {RowCoding::TwoPlaneYuv, 1, 0, 0, 1}, 333, 160, false},
    {"NV12, odd, same size, turned", {RowCoding::TwoPlaneYuv, 1, 0, 0, 1}, 333, 333, true},
    {"NV21, enlarged, turned", {RowCoding::TwoPlaneYuv, 1, 0, 1, 0}, 17, 80, true},
};

struct ColumnsWithRuns {
    ColumnsWithRuns(int source_pixels, int count, bool turned)
        : source_x(Columns(source_pixels, count, turned)), runs(FindColumnRuns(source_x, 2)) {}
    ColumnMap map() const { return {source_x, runs}; }

    std::vector<std::int32_t> source_x;
    std::vector<ColumnRun> runs;
};

void CheckCameraRows(GuardedBytes& guarded, GuardedBytes& guarded_chroma, std::mt19937& random,
                     std::int64_t target, Tally& tally) {
    const std::int32_t first_row[] = {0};
    for (const CameraCase& c : CameraCases) {
        CameraPlanes planes;
        planes.layout = c.layout;
        const std::size_t pairs = (static_cast<std::size_t>(c.source_pixels) + 1) / 2;
        switch (c.layout.coding) {
        case RowCoding::Packed:
            planes.readable_bytes =
                static_cast<std::size_t>(c.source_pixels) * c.layout.bytes_per_pixel;
            break;
        case RowCoding::PackedYuv:
            planes.readable_bytes = 4 * pairs;
            break;
        case RowCoding::TwoPlaneYuv:
            planes.readable_bytes = static_cast<std::size_t>(c.source_pixels);
            planes.chroma_readable_bytes = 2 * pairs;
            planes.chroma = guarded_chroma.fill(planes.chroma_readable_bytes, random);
            break;
        }
        planes.bytes = guarded.fill(planes.readable_bytes, random);
        const ColumnsWithRuns columns(c.source_pixels, c.count, c.turned);
        std::vector<std::uint8_t> expected(3 * columns.source_x.size());
        std::vector<std::uint8_t> got(expected.size(), 0u);
        ConvertCameraRows(planes, columns.map(), first_row, expected.data(), KernelPath::Scalar);
        ConvertCameraRows(planes, columns.map(), first_row, got.data(), KernelPath::Vector);
        tally.add(got == expected, "camera row", c.what, target);
    }
}

struct MosaicCase {
    const char* what;
    int width;
    int count;
    bool turned;
};

// Three rows, the last ending at the unreadable page: the inner row's neighbours below are read
// whole vectors at a time.
const MosaicCase MosaicCases[] = {
    {"same size, turned", 1600, 1600, true},
    {"odd, same size", 333, 333, false},
    {"reduced", 1920, 161, false},
    {"enlarged, turned", 17, 80, true},
};

void CheckMosaicRows(GuardedBytes& guarded, std::mt19937& random, std::int64_t target,
                     Tally& tally) {
    const std::int32_t rows[] = {0, 1, 2};
    for (const MosaicCase& c : MosaicCases) {
        BayerPlane plane;
        plane.width = c.width;
        plane.height = 3;
        plane.stride_bytes = c.width;
        plane.sites = {2, 1, 1, 0};
        plane.bytes = guarded.fill(3 * static_cast<std::size_t>(c.width), random);
        const ColumnsWithRuns columns(c.width, c.count, c.turned);
        std::vector<std::uint8_t> expected(3 * 3 * columns.source_x.size());
        std::vector<std::uint8_t> got(expected.size(), 0u);
        ConvertBayerRows(plane, columns.map(), rows, expected.data(), KernelPath::Scalar);
        ConvertBayerRows(plane, columns.map(), rows, got.data(), KernelPath::Vector);
        tally.add(got == expected, "mosaic rows", c.what, target);
    }
}

struct AreaCase {
    const char* what;
    int width;
    int height;
    int padding; // bytes after each row's last read pixel
};

// Widths about every vector length (16 to 256 bytes); the last row's right-hand neighbour is
// the last readable pixel.
const AreaCase AreaCases[] = {
    {"one pixel", 1, 1, 0},          {"width 15", 15, 4, 0},   {"width 16", 16, 3, 5},
    {"width 17", 17, 3, 0},          {"width 63", 63, 2, 0},   {"width 64", 64, 2, 1},
    {"width 65", 65, 2, 0},          {"width 255", 255, 3, 0}, {"width 257", 257, 3, 2},
    {"the widest area", 1600, 3, 0},
};

void CheckAreaSums(GuardedBytes& guarded, std::mt19937& random, std::int64_t target, Tally& tally) {
    if ((target & AreaSumTargets()) == 0) {
        return;
    }
    for (const AreaCase& c : AreaCases) {
        const std::ptrdiff_t stride = 3 * (c.width + 1) + c.padding;
        const std::size_t bytes = static_cast<std::size_t>(stride) * c.height + 3 * (c.width + 1);
        const std::uint8_t* above = guarded.fill(bytes, random);
        tally.add(SumAreaRows(above, stride, c.width, c.height) ==
                      SumAreaRowsScalar(above, stride, c.width, c.height),
                  "area sums", c.what, target);
    }
}

} // namespace
} // namespace korvane

int main() {
    using namespace korvane;
    // Each line is out before a fault can end the program.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::printf("kernels built for: %s\n", TargetNames(HWY_TARGETS).c_str());
#ifdef PR_SVE_GET_VL
    // Shows that the emulated processor has the SVE vector length it was asked for.
    const int sve = prctl(PR_SVE_GET_VL);
    if (sve >= 0) {
        std::printf("SVE vector: %d bits\n", 8 * (sve & PR_SVE_VL_LEN_MASK));
    }
#endif
    GuardedBytes guarded;
    GuardedBytes guarded_chroma;
    std::mt19937 random(29u);
    std::int64_t ran = 0;
    Tally tally;
    for (const std::int64_t target : hwy::SupportedAndGeneratedTargets()) {
        std::printf("checking %s\n", hwy::TargetName(target));
        hwy::SetSupportedTargetsForTest(target);
        ran |= target;
        CheckPictureRows(guarded, random, target, tally);
        CheckCameraRows(guarded, guarded_chroma, random, target, tally);
        CheckMosaicRows(guarded, random, target, tally);
        CheckAreaSums(guarded, random, target, tally);
    }
    hwy::SetSupportedTargetsForTest(0);
    std::printf("kernels ran: %s\n", TargetNames(ran).c_str());
    std::printf("kernel check: %d passed, %d failed\n", tally.passed, tally.failed);
    return tally.failed == 0 && tally.passed > 0 ? 0 : 1;
}
