#pragma once

#include "video/working_frame.h"

#include <QImage>

namespace korvane {

// The camera picture as shown: the working frame brought to 640 x 480 by nearest-pixel
// sampling into one of two pictures used in turn. While the window still shows the previous
// picture, the next is written into the other, so no frame allocates one.
class DisplayPicture {
  public:
    DisplayPicture();
    // Renders the frame and returns the picture to show.
    const QImage& render(const WorkingFrame& frame);

  private:
    QImage pictures_[2];
    int next_ = 0;
    std::vector<int> source_x_; // byte offset in a source row of each picture column
};

} // namespace korvane
