#pragma once

#include <QString>

namespace korvane {

// A value with a fixed number of decimals and a full stop; a value that rounds to zero shows no
// minus sign.
QString FixedText(double value, int decimals);

} // namespace korvane
