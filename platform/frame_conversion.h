#pragma once

#include "common/cache_aligned.h"
#include "common/kernel_path.h"
#include "platform/column_map.h"
#include "platform/frame.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace korvane {

// Pixel layouts cameras deliver. Packed layouts are named by their bytes in memory order.
enum class PixelLayout {
    Bgr24,
    Rgb24,
    Bgrx32,
    Rgbx32,
    Xrgb32,
    Xbgr32,
    Mono8,
    Yuyv, // Y0 U Y1 V
    Uyvy, // U Y0 V Y1
    Nv12, // Y plane, then interleaved U V at half resolution
    Nv21, // Y plane, then interleaved V U at half resolution
    BayerRggb8,
    BayerBggr8,
    BayerGrbg8,
    BayerGbrg8,
};

const char* PixelLayoutName(PixelLayout layout);

// A frame as a camera delivers it, not owned. Two-plane layouts use both planes; the others
// only the first. `plane_bytes` is how many bytes may be read from each plane.
struct SourceFrame {
    PixelLayout layout = PixelLayout::Bgr24;
    int width = 0;
    int height = 0;
    const std::uint8_t* plane[2] = {nullptr, nullptr};
    int stride_bytes[2] = {0, 0};
    std::size_t plane_bytes[2] = {0, 0};
};

// Why a frame could not be converted; the working frame then keeps its last picture.
enum class ConversionError {
    None,
    NoPicture,     // zero or negative size
    TooLarge,      // beyond any camera we drive
    RowsTooShort,  // a row stride smaller than the row
    Truncated,     // fewer bytes than the size and strides need
    TooSmallBayer, // a mosaic needs at least 2 x 2 pixels
};

std::string ConversionErrorText(ConversionError error);

// Brings camera frames of any size and layout into one kept blue-green-red frame in one pass:
// turned by 180 degrees (the camera looks through the lens, which turns the picture), and
// scaled to the output size with its proportions kept. A frame of other proportions is cut
// to the output's proportions around its centre rather than letter-boxed: black bars would
// put false edges and false dark levels into a measure area that reaches them, and the target
// sits on the optical axis. Both axes get the same scale, so horizontal and vertical contrast
// stay comparable.
class FrameConverter {
  public:
    // The scalar path is the reference the vector code is tested against.
    FrameConverter(int output_width, int output_height, KernelPath path = KernelPath::Vector);

    ConversionError convert(const SourceFrame& source);
    // The last converted picture, valid until the next conversion.
    FrameView view() const;
    // The picture's bytes, for an adjustment made after the conversion.
    std::uint8_t* bytes() { return bgr_.data(); }
    std::size_t byteCount() const { return bgr_.size(); }

  private:
    void mapGeometry(int source_width, int source_height);
    ColumnMap columns() const { return {source_x_, column_runs_}; }

    int width_;
    int height_;
    KernelPath path_;
    CacheAlignedBytes bgr_;
    // Source column and row of every output column and row, turn included, and the runs of
    // consecutive columns; kept between frames and recomputed only when the source size changes.
    std::vector<std::int32_t> source_x_;
    std::vector<std::int32_t> source_y_;
    std::vector<ColumnRun> column_runs_;
    int mapped_width_ = 0;
    int mapped_height_ = 0;
};

} // namespace korvane
