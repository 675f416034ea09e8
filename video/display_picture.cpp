#include "video/display_picture.h"

#include "video/picture_row_kernel.h"

#include <algorithm>

namespace korvane {

DisplayPicture::DisplayPicture(KernelPath path)
    : pictures_{QImage(DisplayWidth, DisplayHeight, QImage::Format_RGB32),
                QImage(DisplayWidth, DisplayHeight, QImage::Format_RGB32)},
      path_(path), source_x_(DisplayWidth) {}

const QImage& DisplayPicture::render(const WorkingFrame& frame, int height_px) {
    const int height = std::clamp(height_px, 1, DisplayHeight);
    QImage& picture = pictures_[next_];
    next_ = 1 - next_;
    if (picture.height() != height) {
        picture = QImage(DisplayWidth, height, QImage::Format_RGB32);
    }
    if (frame.width() <= 0 || frame.height() <= 0) {
        picture.fill(Qt::black);
        return picture;
    }
    for (int x = 0; x < DisplayWidth; ++x) {
        source_x_[static_cast<std::size_t>(x)] =
            3 * static_cast<int>(static_cast<long>(x) * frame.width() / DisplayWidth);
    }
    const long frame_bytes = static_cast<long>(frame.height()) * frame.strideBytes();
    for (int y = 0; y < height; ++y) {
        const int source_y = static_cast<int>(static_cast<long>(y) * frame.height() / height);
        const std::uint8_t* source = frame.row(source_y);
        SamplePictureRow(source, static_cast<std::size_t>(frame_bytes - (source - frame.row(0))),
                         source_x_.data(), DisplayWidth,
                         reinterpret_cast<std::uint32_t*>(picture.scanLine(y)), path_);
    }
    return picture;
}

} // namespace korvane
