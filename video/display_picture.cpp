#include "video/display_picture.h"

#include <algorithm>

namespace korvane {

DisplayPicture::DisplayPicture()
    : pictures_{QImage(DisplayWidth, DisplayHeight, QImage::Format_RGB32),
                QImage(DisplayWidth, DisplayHeight, QImage::Format_RGB32)},
      source_x_(DisplayWidth) {}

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
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* source =
            frame.row(static_cast<int>(static_cast<long>(y) * frame.height() / height));
        auto* target = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < DisplayWidth; ++x) {
            const std::uint8_t* pixel = source + source_x_[static_cast<std::size_t>(x)];
            target[x] = 0xFF000000u | (static_cast<QRgb>(pixel[2]) << 16) |
                        (static_cast<QRgb>(pixel[1]) << 8) | pixel[0];
        }
    }
    return picture;
}

} // namespace korvane
