#pragma once

#include <QImage>

namespace korvane {

// The window's small pictures, drawn here rather than loaded from files.

// 32 x 32 on black: 0 the macro tulip, 1 the error glyph, 2 the warning triangle.
QImage ImageList2(int index);
// 21 x 21 on red, white figures: the de-squeeze badges 1.3x, 2.0x, 1.5, 1.85, 1.65 (index 0..4).
QImage ImageList1(int index);

inline constexpr int MacroSymbolIndex = 0;
inline constexpr int ErrorGlyphIndex = 1;
inline constexpr int WarningSymbolIndex = 2;

} // namespace korvane
