#pragma once

#include "platform/frame.h"
#include "video/measurement.h"

#include <opencv2/core.hpp>

namespace korvane {

// What the measurement yields, in the fields the frame event uses.
struct MeasureResults {
    double ContrastH = 0.0;
    double ContrastV = 0.0;
    double GemiddeldeNiveau = 0.0;
    int VideoLevel = 0;
    int SearchX = 0;
    int SearchY = 0;

    bool operator==(const MeasureResults&) const = default;
};

// The measurement's sums done with OpenCV core and imgproc on the same bytes: the reference our
// passes are timed against. Its planes are kept, so only the first call allocates.
class OpenCvMeasure {
  public:
    MeasureResults measure(const FrameView& frame, const MeasureArea& area, int StartY);

  private:
    cv::Mat planes_[3]; // the area with the row above and the column right, by channel
    cv::Mat horizontal_differences_;
    cv::Mat vertical_differences_;
    cv::Mat bright_;
};

} // namespace korvane
