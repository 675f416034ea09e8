#pragma once

#include <functional>

namespace korvane {

class BarIndicator;
class ScreenHost;

// Moves a stored setting by `step` within its bar's range, shows it on the bar, applies it
// (when `apply` is given) and stores the settings; an error ends it, shown by the host.
void stepStoredSetting(ScreenHost& host, int& setting, int step, BarIndicator& bar,
                       const std::function<void()>& apply = {});

} // namespace korvane
