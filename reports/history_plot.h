#pragma once

#include "common/records.h"

#include <QImage>
#include <QSize>

namespace korvane {

// The 300-sample contrast history for print: horizontal contrast in red and vertical in dark
// yellow over the sample number, on white, with a value scale, so the curve can be checked later.
QImage DrawContrastHistory(const MeetWaardenArray& MeetWaarden, QSize size_px);

} // namespace korvane
