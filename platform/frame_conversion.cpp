/*
 * Checks a camera frame against its declared size, strides and readable bytes. It then turns and
 * scales the frame into the converter's blue-green-red buffer through either the mosaic or the
 * camera row kernel. The output-to-source column and row maps, and the column runs the kernels use
 * for whole-vector loads, are built when the source size changes and reused otherwise. Each layout
 * is reduced to the byte positions of its colours or of its luma and chroma, or to the colour of
 * each mosaic site, before it is handed to a kernel.
 */
#include "platform/frame_conversion.h"

#include "platform/bayer_row_kernel.h"
#include "platform/camera_row_kernel.h"

#include <algorithm>
#include <array>

namespace korvane {

namespace {

// This is the largest width or height accepted; a bigger frame fails with TooLarge before any
// plane is checked.
constexpr int LargestSide = 16384;
// Runs of consecutive columns shorter than the narrowest vector group (16 pixels, a 128-bit
// vector of bytes) are gathered; not listing them spares each row of a scaled frame a walk
// through hundreds of short runs.
constexpr int ShortestColumnRun = 16;

// Holds the bytes per pixel and the offset of each colour within a packed pixel. Mono8 gets
// offsets 0, 0, 0, so its one byte serves as blue, green and red.
struct PackedBytes {
    int bytes_per_pixel;
    int blue;
    int green;
    int red;
};

// These layouts have a fixed number of bytes per pixel, Mono8 included; the others need YUV or
// mosaic handling.
bool isPacked(PixelLayout layout) {
    switch (layout) {
    case PixelLayout::Bgr24:
    case PixelLayout::Rgb24:
    case PixelLayout::Bgrx32:
    case PixelLayout::Rgbx32:
    case PixelLayout::Xrgb32:
    case PixelLayout::Xbgr32:
    case PixelLayout::Mono8:
        return true;
    default:
        return false;
    }
}

PackedBytes packedBytesOf(PixelLayout layout) {
    switch (layout) {
    case PixelLayout::Bgr24:
        return {3, 0, 1, 2};
    case PixelLayout::Rgb24:
        return {3, 2, 1, 0};
    case PixelLayout::Bgrx32:
        return {4, 0, 1, 2};
    case PixelLayout::Rgbx32:
        return {4, 2, 1, 0};
    case PixelLayout::Xrgb32:
        // XRGB32 puts the unused byte first, so blue sits at offset 3 and red at 1.
        return {4, 3, 2, 1};
    case PixelLayout::Xbgr32:
        return {4, 1, 2, 3};
    default:
        return {1, 0, 0, 0};
    }
}

bool isBayer(PixelLayout layout) {
    return layout == PixelLayout::BayerRggb8 || layout == PixelLayout::BayerBggr8 ||
           layout == PixelLayout::BayerGrbg8 || layout == PixelLayout::BayerGbrg8;
}

bool isTwoPlane(PixelLayout layout) {
    // Only NV12 and NV21 bring a second, chroma plane.
    return layout == PixelLayout::Nv12 || layout == PixelLayout::Nv21;
}

// Bytes of one row of the first plane.
long rowBytes(PixelLayout layout, int width) {
    if (isPacked(layout)) {
        return static_cast<long>(width) * packedBytesOf(layout).bytes_per_pixel;
    }
    if (layout == PixelLayout::Yuyv || layout == PixelLayout::Uyvy) {
        // YUYV and UYVY pack two pixels in four bytes, so an odd width rounds up: a width of 5
        // needs 12 bytes.
        return 4L * ((width + 1) / 2);
    }
    // The rest, NV12 and NV21 luma and the mosaics, take one byte a pixel.
    return width;
}

ConversionError checkPlane(const std::uint8_t* data, int stride_bytes, std::size_t plane_bytes,
                           long row_bytes, int rows) {
    if (stride_bytes < row_bytes) {
        return ConversionError::RowsTooShort;
    }
    // The last row needs only its own bytes, not a full stride. With stride 4000 and three rows of
    // 3840 bytes, 4000 * 2 + 3840 = 11840 bytes are needed.
    const long needed = static_cast<long>(stride_bytes) * (rows - 1) + row_bytes;
    if (data == nullptr || plane_bytes < static_cast<std::size_t>(needed)) {
        return ConversionError::Truncated;
    }
    return ConversionError::None;
}

ConversionError check(const SourceFrame& source) {
    // Rejecting a size of zero or less here keeps rows - 1 in checkPlane from going negative.
    if (source.width <= 0 || source.height <= 0) {
        return ConversionError::NoPicture;
    }
    if (source.width > LargestSide || source.height > LargestSide) {
        return ConversionError::TooLarge;
    }
    if (isBayer(source.layout) && (source.width < 2 || source.height < 2)) {
        return ConversionError::TooSmallBayer;
    }
    const ConversionError first =
        checkPlane(source.plane[0], source.stride_bytes[0], source.plane_bytes[0],
                   rowBytes(source.layout, source.width), source.height);
    // The chroma plane is checked only for two-plane layouts, and only after the first plane has
    // passed.
    if (first != ConversionError::None || !isTwoPlane(source.layout)) {
        return first;
    }
    // U and V are interleaved at half resolution in both directions. A 5 x 5 frame needs chroma
    // rows of 6 bytes and 3 rows.
    return checkPlane(source.plane[1], source.stride_bytes[1], source.plane_bytes[1],
                      2L * ((source.width + 1) / 2), (source.height + 1) / 2);
}

// Output byte (0 blue, 1 green, 2 red) of each mosaic site, indexed by (y & 1) * 2 + (x & 1).
std::array<int, 4> bayerSites(PixelLayout layout) {
    switch (layout) {
    case PixelLayout::BayerRggb8:
        // For RGGB, an even row and even column is red (2), the two mixed-parity sites are green,
        // and an odd row and odd column is blue (0).
        return {2, 1, 1, 0};
    case PixelLayout::BayerBggr8:
        return {0, 1, 1, 2};
    case PixelLayout::BayerGrbg8:
        return {1, 2, 0, 1};
    default: // BayerGbrg8
        return {1, 0, 2, 1};
    }
}

// Which byte of a row holds what, for every layout but the mosaics.
CameraLayout cameraLayoutOf(PixelLayout layout) {
    CameraLayout row;
    if (isPacked(layout)) {
        const PackedBytes p = packedBytesOf(layout);
        row.coding = RowCoding::Packed;
        row.bytes_per_pixel = p.bytes_per_pixel;
        row.blue_or_luma_at = p.blue;
        row.green_or_u_at = p.green;
        row.red_or_v_at = p.red;
    } else if (layout == PixelLayout::Yuyv || layout == PixelLayout::Uyvy) {
        const bool yuyv = layout == PixelLayout::Yuyv;
        row.coding = RowCoding::PackedYuv;
        // YUYV holds Y0 U Y1 V, so luma starts at byte 0, U at 1 and V at 3. UYVY shifts these: U
        // is at 0, luma at 1 and V at 2.
        row.blue_or_luma_at = yuyv ? 0 : 1;
        row.green_or_u_at = yuyv ? 1 : 0;
        row.red_or_v_at = yuyv ? 3 : 2;
    } else {
        row.coding = RowCoding::TwoPlaneYuv;
        // NV12 interleaves U then V, and NV21 V then U. Luma lies alone in the first plane, so its
        // offset is not set here.
        row.green_or_u_at = layout == PixelLayout::Nv12 ? 0 : 1;
        row.red_or_v_at = 1 - row.green_or_u_at;
    }
    return row;
}

} // namespace

const char* PixelLayoutName(PixelLayout layout) {
    switch (layout) {
    case PixelLayout::Bgr24:
        return "BGR24";
    case PixelLayout::Rgb24:
        return "RGB24";
    case PixelLayout::Bgrx32:
        return "BGRX32";
    case PixelLayout::Rgbx32:
        return "RGBX32";
    case PixelLayout::Xrgb32:
        return "XRGB32";
    case PixelLayout::Xbgr32:
        return "XBGR32";
    case PixelLayout::Mono8:
        return "Mono8";
    case PixelLayout::Yuyv:
        return "YUYV";
    case PixelLayout::Uyvy:
        return "UYVY";
    case PixelLayout::Nv12:
        return "NV12";
    case PixelLayout::Nv21:
        return "NV21";
    case PixelLayout::BayerRggb8:
        return "BayerRG8";
    case PixelLayout::BayerBggr8:
        return "BayerBG8";
    case PixelLayout::BayerGrbg8:
        return "BayerGR8";
    case PixelLayout::BayerGbrg8:
        return "BayerGB8";
    }
    // This is reached only for a value outside the enumerators.
    return "unknown";
}

std::string ConversionErrorText(ConversionError error) {
    switch (error) {
    case ConversionError::None:
        return "converted";
    case ConversionError::NoPicture:
        return "the frame has no picture (zero size)";
    case ConversionError::TooLarge:
        return "the frame is larger than any camera's picture";
    case ConversionError::RowsTooShort:
        return "the frame's rows are shorter than its width";
    case ConversionError::Truncated:
        return "the frame holds fewer bytes than its size needs";
    case ConversionError::TooSmallBayer:
        return "a colour mosaic frame needs at least 2 x 2 pixels";
    }
    return "unknown conversion error";
}

// Sizes the buffer at three bytes a pixel and one source index per output column and row. Because
// mapped_width_ starts at 0 and check rejects zero widths, the first convert always builds the
// maps.
FrameConverter::FrameConverter(int output_width, int output_height, KernelPath path)
    : width_(output_width), height_(output_height), path_(path),
      bgr_(static_cast<std::size_t>(output_width) * output_height * 3), source_x_(output_width),
      source_y_(output_height) {}

FrameView FrameConverter::view() const {
    // The stride is exactly width * 3, so the rows carry no padding.
    return FrameView{bgr_.data(), width_, height_, width_ * 3};
}

void FrameConverter::mapGeometry(int source_width, int source_height) {
    // The same source size means the same maps, so repeated frames skip the rebuild and the run
    // search.
    if (source_width == mapped_width_ && source_height == mapped_height_) {
        return;
    }
    mapped_width_ = source_width;
    mapped_height_ = source_height;
    // The largest centred part of the source with the output's proportions.
    long used_width = source_width;
    long used_height = source_height;
    // Compares the two aspect ratios without dividing. For 1920 x 1080 into 640 x 480, 1920 * 480
    // > 1080 * 640, so 1080 * 640 / 480 = 1440 columns are used, starting at (1920 - 1440) / 2 =
    // 240.
    if (static_cast<long>(source_width) * height_ > static_cast<long>(source_height) * width_) {
        used_width = static_cast<long>(source_height) * width_ / height_;
    } else {
        used_height = static_cast<long>(source_width) * height_ / width_;
    }
    const long left = (source_width - used_width) / 2;
    const long top = (source_height - used_height) / 2;
    // Each pixel of the upright output takes the source pixel under its centre; the output
    // is that picture turned by 180 degrees.
    for (int x = 0; x < width_; ++x) {
        // Samples at the pixel centre and stores at the mirrored index. Using the numbers above, x
        // = 0 takes 240 + 1440 / 1280 = 241 and lands at index 639. At equal sizes, source_x_[i] =
        // width - 1 - i, so the whole row becomes one falling run.
        source_x_[width_ - 1 - x] =
            static_cast<int>(left + (2L * x + 1) * used_width / (2L * width_));
    }
    for (int y = 0; y < height_; ++y) {
        source_y_[height_ - 1 - y] =
            static_cast<int>(top + (2L * y + 1) * used_height / (2L * height_));
    }
    // The runs are rebuilt together with the maps because they index into source_x_.
    column_runs_ = FindColumnRuns(source_x_, ShortestColumnRun);
}

ConversionError FrameConverter::convert(const SourceFrame& source) {
    // Checking comes before mapGeometry, so a rejected frame leaves both the maps and the last
    // picture unchanged.
    const ConversionError error = check(source);
    if (error != ConversionError::None) {
        return error;
    }
    mapGeometry(source.width, source.height);
    // Mosaics go to their kernel with the colour of each site; every other layout goes to the
    // camera kernel with byte positions.
    if (isBayer(source.layout)) {
        BayerPlane plane;
        plane.bytes = source.plane[0];
        plane.stride_bytes = source.stride_bytes[0];
        plane.width = source.width;
        plane.height = source.height;
        plane.sites = bayerSites(source.layout);
        ConvertBayerRows(plane, columns(), source_y_, bgr_.data(), path_);
        return ConversionError::None;
    }
    CameraPlanes planes;
    planes.layout = cameraLayoutOf(source.layout);
    planes.bytes = source.plane[0];
    planes.readable_bytes = source.plane_bytes[0];
    planes.stride_bytes = source.stride_bytes[0];
    // For single-plane layouts the second plane passes through as the SourceFrame holds it, which
    // is null and zero by default.
    planes.chroma = source.plane[1];
    planes.chroma_readable_bytes = source.plane_bytes[1];
    planes.chroma_stride_bytes = source.stride_bytes[1];
    ConvertCameraRows(planes, columns(), source_y_, bgr_.data(), path_);
    return ConversionError::None;
}

} // namespace korvane
