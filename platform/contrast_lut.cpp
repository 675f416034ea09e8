#include "platform/contrast_lut.h"

#include <algorithm>
#include <cmath>

namespace korvane {

ContrastLut::ContrastLut(int contrast) {
    setContrast(contrast);
}

void ContrastLut::setContrast(int contrast) {
    contrast_ = std::clamp(contrast, 0, 100);
    // Levels move away from mid grey (128) by the factor 1 + contrast / 50, clipped to a byte.
    for (int level = 0; level < 256; ++level) {
        const double spread = 128.0 + (level - 128) * (1.0 + contrast_ / 50.0);
        table_[level] = static_cast<std::uint8_t>(std::clamp(std::lround(spread), 0L, 255L));
    }
}

void ContrastLut::apply(std::uint8_t* bytes, long count) const {
    for (long i = 0; i < count; ++i) {
        bytes[i] = table_[bytes[i]];
    }
}

} // namespace korvane
