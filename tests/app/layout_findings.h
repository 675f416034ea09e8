#pragma once

#include <string>
#include <vector>

class QWidget;

namespace korvane {

// What a technician would find wrong with the window as it stands now, one line each, naming
// the controls: a control outside its panel, a control covering another's visible part, a
// screen that lets what lies below show through, a control half hidden behind a screen, and a
// caption, value or table cell cut off. Empty when the window is whole. The window must be
// shown (the offscreen platform will do).
std::vector<std::string> LayoutFindings(const QWidget& window);

} // namespace korvane
