#include "bench/opencv_convert.h"

#include <opencv2/imgproc.hpp>

namespace korvane {

namespace {

struct CvLayout {
    int type;
    int code;
};

// cvtColor's code for each layout. Where it has none for the layout, the nearest in work: the
// same bytes a pixel, reordered or dropped alike.
CvLayout cvLayoutOf(PixelLayout layout) {
    switch (layout) {
    case PixelLayout::Bgr24: // nothing to reorder has no code; a swap of red and blue is nearest
    case PixelLayout::Rgb24:
        return {CV_8UC3, cv::COLOR_RGB2BGR};
    case PixelLayout::Bgrx32:
        return {CV_8UC4, cv::COLOR_BGRA2BGR};
    case PixelLayout::Xbgr32: // the unused byte first has no code: one that drops the fourth
    case PixelLayout::Rgbx32:
    case PixelLayout::Xrgb32:
        return {CV_8UC4, cv::COLOR_RGBA2BGR};
    case PixelLayout::Mono8:
        return {CV_8UC1, cv::COLOR_GRAY2BGR};
    case PixelLayout::Yuyv:
        return {CV_8UC2, cv::COLOR_YUV2BGR_YUYV};
    case PixelLayout::Uyvy:
        return {CV_8UC2, cv::COLOR_YUV2BGR_UYVY};
    case PixelLayout::Nv12:
        return {CV_8UC1, cv::COLOR_YUV2BGR_NV12};
    case PixelLayout::Nv21:
        return {CV_8UC1, cv::COLOR_YUV2BGR_NV21};
    // OpenCV names a mosaic by the second row's second and third pixels: RGGB is its "BG".
    case PixelLayout::BayerRggb8:
        return {CV_8UC1, cv::COLOR_BayerBG2BGR};
    case PixelLayout::BayerBggr8:
        return {CV_8UC1, cv::COLOR_BayerRG2BGR};
    case PixelLayout::BayerGrbg8:
        return {CV_8UC1, cv::COLOR_BayerGB2BGR};
    case PixelLayout::BayerGbrg8:
        return {CV_8UC1, cv::COLOR_BayerGR2BGR};
    }
    return {CV_8UC3, cv::COLOR_RGB2BGR};
}

} // namespace

OpenCvConversion::OpenCvConversion(PixelLayout layout, int width, int height,
                                   const std::uint8_t* bytes) {
    const CvLayout cv_layout = cvLayoutOf(layout);
    const bool two_planes = layout == PixelLayout::Nv12 || layout == PixelLayout::Nv21;
    const int rows = two_planes ? height * 3 / 2 : height;
    source_ = cv::Mat(rows, width, cv_layout.type, const_cast<std::uint8_t*>(bytes));
    bgr_.create(height, width, CV_8UC3);
    code_ = cv_layout.code;
}

void OpenCvConversion::convert() {
    cv::cvtColor(source_, bgr_, code_);
}

} // namespace korvane
