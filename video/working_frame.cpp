#include "video/working_frame.h"

#include "common/constants.h"

namespace korvane {

WorkingFrame::WorkingFrame() {
    // The largest crop is the whole camera frame; reserving it now keeps later frames from
    // allocating, whatever zoom step comes first.
    bytes_.reserve(static_cast<std::size_t>(CapWidth) * CapHeight * 3);
}

void WorkingFrame::resize(int width, int height) {
    width_ = width;
    height_ = height;
    bytes_.resize(static_cast<std::size_t>(width) * height * 3);
}

} // namespace korvane
