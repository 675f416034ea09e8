/*
 * Formats fixed-decimal text, so -0.0004 at three decimals reads 0.000, not -0.000.
 */
#include "display/number_text.h"

namespace korvane {

QString FixedText(double value, int decimals) {
    QString text = QString::number(value, 'f', decimals);
    if (text.startsWith(QLatin1Char('-')) && text.mid(1).toDouble() == 0.0) {
        text.remove(0, 1);
    }
    return text;
}

} // namespace korvane
