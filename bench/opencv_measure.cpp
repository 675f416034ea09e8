#include "bench/opencv_measure.h"

#include <opencv2/imgproc.hpp>

#include <cmath>

namespace korvane {

namespace {
constexpr double BrightLevel = 225;
constexpr int Blue = 0;
constexpr int Green = 1;
} // namespace

MeasureResults OpenCvMeasure::measure(const FrameView& frame, const MeasureArea& area, int StartY) {
    const int w = area.width;
    const int h = area.height;
    // OpenCV wants a mutable pointer even for a header that is only read.
    const cv::Mat whole(frame.height, frame.width, CV_8UC3, const_cast<std::uint8_t*>(frame.bgr),
                        static_cast<std::size_t>(frame.stride_bytes));
    const double pixels = static_cast<double>(w) * h;
    MeasureResults results;

    // One split of the area with the row above and the column right of it: OpenCV's fastest
    // ordinary way to the separate channels.
    cv::split(whole(cv::Rect(area.left, area.top - 1, w + 1, h + 1)), planes_);
    const cv::Mat blue = planes_[Blue](cv::Rect(0, 1, w, h));
    cv::absdiff(blue, planes_[Blue](cv::Rect(1, 1, w, h)), horizontal_differences_);
    results.ContrastH = cv::sum(horizontal_differences_)[0] / pixels;

    // Levels above 225 stay, the others become 0: its sum and its non-zero count.
    cv::threshold(blue, bright_, BrightLevel, 0, cv::THRESH_TOZERO);
    const int bright_count = cv::countNonZero(bright_);
    if (bright_count > 0) {
        results.VideoLevel = static_cast<int>(
            std::nearbyint(static_cast<long double>(cv::sum(bright_)[0]) / bright_count));
    }

    // Green against the next row, from the row above the area to the last-but-one row.
    cv::absdiff(planes_[Green](cv::Rect(0, 0, w, h - 1)), planes_[Green](cv::Rect(0, 1, w, h - 1)),
                vertical_differences_);
    results.ContrastV = cv::sum(vertical_differences_)[0] / pixels;

    results.GemiddeldeNiveau = cv::sum(blue)[0] / pixels;
    // The last pixel at or above the mean lies near the end: scanning backwards finds it soon.
    for (int y = h - 1; y >= 0; --y) {
        const std::uint8_t* row = blue.ptr<std::uint8_t>(y);
        for (int x = w - 1; x >= 0; --x) {
            if (row[x] >= results.GemiddeldeNiveau) {
                results.SearchX = area.left + x;
                results.SearchY = area.top + y - StartY / 2;
                return results;
            }
        }
    }
    return results;
}

} // namespace korvane
