#pragma once

#include "common/records.h"

#include <QString>

namespace korvane {

// The hidden per-frame diagnostic line: "7.50---120.00--X-320--Y-200" (contrast, mean level,
// and the search pixel in display coordinates).
QString DiagnosticLine(const MetingRecord& Meting, const Setup& SetupSettings);

} // namespace korvane
