#pragma once

#include "common/constants.h"
#include "common/kernel_path.h"
#include "platform/frame.h"

#include <QImage>

#include <cstdint>
#include <vector>

namespace korvane {

// The camera picture as shown: the camera frame's crop brought to 640 wide and, de-squeezed in
// horizontal fit, less than 480 high, by nearest-pixel sampling into one of two pictures used
// in turn. While the window still shows the previous picture, the next is written into the
// other, so no frame allocates one; only a change of height makes each picture anew, once.
class DisplayPicture {
  public:
    explicit DisplayPicture(KernelPath path = KernelPath::Vector);
    // Renders the frame `height_px` rows high (1..480) and returns the picture to show.
    const QImage& render(const FrameView& frame, int height_px = DisplayHeight);

  private:
    QImage pictures_[2];
    int next_ = 0;
    KernelPath path_;
    std::vector<std::int32_t> source_x_; // byte offset in a source row of each picture column
};

} // namespace korvane
