/*
 * Steps an integer setting by a signed amount, clamped to its bar's range, inside the host's
 * action wrapper, then shows, applies and stores it.
 */
#include "app/setting_step.h"

#include "app/screen_host.h"
#include "platform/bar_indicator.h"

#include <algorithm>

namespace korvane {

void stepStoredSetting(ScreenHost& host, int& setting, int step, BarIndicator& bar,
                       const std::function<void()>& apply) {
    host.runAction([&] {
        // Example: setting 9, step +3 and bar 0 to 10 give 12, which is clamped to 10.
        setting = std::clamp(setting + step, bar.minimum(), bar.maximum());
        bar.setValue(setting);
        // `apply` sees the new value before the settings are stored.
        if (apply) {
            apply();
        }
        host.storeSettings();
    });
}

} // namespace korvane
