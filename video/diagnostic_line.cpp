/*
 * Prints contrast and mean level with two decimals each. The search pixel is divided by the image
 * scales and rounded, turning working-frame pixels back into display coordinates.
 */
#include "video/diagnostic_line.h"

#include "common/numeric.h"

namespace korvane {

QString DiagnosticLine(const MetingRecord& Meting, const Setup& SetupSettings) {
    return QStringLiteral("%1---%2--X-%3--Y-%4")
        .arg(Meting.ContrastH, 0, 'f', 2)
        .arg(Meting.GemiddeldeNiveau, 0, 'f', 2)
        .arg(Round(Meting.SearchX / static_cast<long double>(SetupSettings.ScaleImageX)))
        .arg(Round(Meting.SearchY / static_cast<long double>(SetupSettings.ScaleImageY)));
}

} // namespace korvane
