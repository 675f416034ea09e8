#pragma once

#include "platform/frame_conversion.h"

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace korvane {

// A camera frame of random bytes with `padding` bytes after each row, held in buffers exactly
// as long as the frame needs, so that a read past its end shows (and the address sanitizer
// catches it).
struct RandomCameraFrame {
    RandomCameraFrame(PixelLayout layout, int width, int height, int padding, unsigned seed) {
        const bool two_planes = layout == PixelLayout::Nv12 || layout == PixelLayout::Nv21;
        const int row0 = layout == PixelLayout::Yuyv || layout == PixelLayout::Uyvy
                             ? 4 * ((width + 1) / 2)
                             : width * bytesPerPixel(layout);
        const int row1 = 2 * ((width + 1) / 2);
        source.layout = layout;
        source.width = width;
        source.height = height;
        source.stride_bytes[0] = row0 + padding;
        planes[0].resize(static_cast<std::size_t>(source.stride_bytes[0]) * (height - 1) + row0);
        if (two_planes) {
            source.stride_bytes[1] = row1 + padding;
            planes[1].resize(
                static_cast<std::size_t>(source.stride_bytes[1]) * ((height + 1) / 2 - 1) + row1);
        }
        std::mt19937 random(seed);
        for (int p = 0; p < 2; ++p) {
            for (std::uint8_t& byte : planes[p]) {
                byte = static_cast<std::uint8_t>(random());
            }
            source.plane[p] = planes[p].empty() ? nullptr : planes[p].data();
            source.plane_bytes[p] = planes[p].size();
        }
    }

    // A byte of a plane.
    int at(int plane, int x, int y) const {
        return planes[plane][static_cast<std::size_t>(y) * source.stride_bytes[plane] + x];
    }

    std::vector<std::uint8_t> planes[2];
    SourceFrame source;

  private:
    // Bytes a pixel takes in the first plane of a layout without shared chroma.
    static int bytesPerPixel(PixelLayout layout) {
        switch (layout) {
        case PixelLayout::Bgr24:
        case PixelLayout::Rgb24:
            return 3;
        case PixelLayout::Bgrx32:
        case PixelLayout::Rgbx32:
        case PixelLayout::Xrgb32:
        case PixelLayout::Xbgr32:
            return 4;
        default:
            return 1;
        }
    }
};

} // namespace korvane
