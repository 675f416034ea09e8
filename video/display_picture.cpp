#include "video/display_picture.h"

#include "video/picture_row_kernel.h"

#include <hwy/cache_control.h>

#include <algorithm>

namespace korvane {

namespace {
constexpr int PrefetchRowsAhead = 1;
constexpr long CacheLineBytes = 64;
} // namespace

DisplayPicture::DisplayPicture(KernelPath path)
    : pictures_{QImage(DisplayWidth, DisplayHeight, QImage::Format_RGB32),
                QImage(DisplayWidth, DisplayHeight, QImage::Format_RGB32)},
      path_(path), source_x_(DisplayWidth) {}

const QImage& DisplayPicture::render(const FrameView& frame, int height_px) {
    const int height = std::clamp(height_px, 1, DisplayHeight);
    QImage& picture = pictures_[next_];
    next_ = 1 - next_;
    if (picture.height() != height) {
        picture = QImage(DisplayWidth, height, QImage::Format_RGB32);
    }
    if (frame.width <= 0 || frame.height <= 0) {
        picture.fill(Qt::black);
        return picture;
    }
    for (int x = 0; x < DisplayWidth; ++x) {
        source_x_[static_cast<std::size_t>(x)] =
            3 * static_cast<int>(static_cast<long>(x) * frame.width / DisplayWidth);
    }
    // The bytes readable from a row's start: the rows below it in full, its own pixels, and
    // nothing beyond the crop's last pixel.
    const long row_bytes = 3L * frame.width;
    // A frame just out of the camera may be in memory, not in the caches; the samples of a row
    // touch every cache line of its source row, so the rows a little ahead are asked for now.
    const auto source_row_of = [&](int y) {
        return static_cast<int>(static_cast<long>(y) * frame.height / height);
    };
    for (int y = 0; y < height; ++y) {
        if (y + PrefetchRowsAhead < height) {
            const std::uint8_t* ahead = frame.row(source_row_of(y + PrefetchRowsAhead));
            for (long at = 0; at < row_bytes; at += CacheLineBytes) {
                hwy::Prefetch(ahead + at);
            }
        }
        const int source_y = source_row_of(y);
        const long readable =
            static_cast<long>(frame.height - 1 - source_y) * frame.stride_bytes + row_bytes;
        SamplePictureRow(frame.row(source_y), static_cast<std::size_t>(readable), source_x_.data(),
                         DisplayWidth, reinterpret_cast<std::uint32_t*>(picture.scanLine(y)),
                         path_);
    }
    return picture;
}

} // namespace korvane
