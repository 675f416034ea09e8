#pragma once

#include "platform/frame_conversion.h"

#include <opencv2/core.hpp>

#include <cstdint>

namespace korvane {

// OpenCV's cvtColor into blue-green-red for a camera layout, the reference the conversions are
// timed against: the camera's bytes wrapped without a copy, the result kept between calls.
class OpenCvConversion {
  public:
    // Rows without padding, as the benchmark frames are; the two planes of NV12 follow each
    // other, as cvtColor wants them.
    OpenCvConversion(PixelLayout layout, int width, int height, const std::uint8_t* bytes);

    void convert();
    const cv::Mat& result() const { return bgr_; }

  private:
    cv::Mat source_;
    cv::Mat bgr_;
    int code_;
};

} // namespace korvane
