/*
 * Builds the measure tools screen and keeps its controls in step with the stored settings. Two
 * window buttons open the screen and SpeedButton18 leaves it; two buttons step the measure zoom
 * factor shown on ProgBar1, four pick the measure area size, and one turns the cross hair on or
 * off. Size and cross-hair changes run through host_.runAction, update their display and end with
 * storeSettings. showZoom, showMeasureSize and CHSwitch only show what is stored, so start-up can
 * call them after reading the settings.
 */
#include "app/measure_tools.h"

#include "app/control_factory.h"
#include "app/screen_host.h"
#include "app/setting_step.h"
#include "platform/bar_indicator.h"

#include <QPushButton>

#include <utility>

namespace korvane {

// The screen panel is built on the window, and its own buttons are wired through it, while
// SpeedButton2 and SpeedButton5 are looked up on the window itself.
MeasureTools::MeasureTools(QWidget& window, ScreenHost& host, KorvaneState& state,
                           MeasureToolsHooks hooks)
    : host_(host), state_(state), hooks_(std::move(hooks)) {
    Panel7 = buildScreenPanel(&window, LayoutOf(Screen::MeasureTools));
    ProgBar1 = named<BarIndicator>(*Panel7, "ProgBar1");
    Panel26 = named(*Panel7, "Panel26");
    BitBtn52 = named<QPushButton>(*Panel7, "BitBtn52");
    connectClick(*Panel7, "SpeedButton18", [this] { SpeedButton18Click(); });
    connectClick(*Panel7, "SpeedButton21", [this] { SpeedButton21Click(); });
    connectClick(*Panel7, "SpeedButton20", [this] { SpeedButton20Click(); });
    connectClick(*Panel7, "BitBtn52", [this] { BitBtn52Click(); });
    connectClick(*Panel7, "BitBtn48", [this] { BitBtn48Click(); });
    connectClick(*Panel7, "BitBtn49", [this] { BitBtn49Click(); });
    connectClick(*Panel7, "BitBtn50", [this] { BitBtn50Click(); });
    connectClick(*Panel7, "BitBtn51", [this] { BitBtn51Click(); });
    connectClick(window, "SpeedButton2", [this] { SpeedButton2Click(); });
    connectClick(window, "SpeedButton5", [this] { SpeedButton5Click(); });
}

void MeasureTools::SpeedButton2Click() {
    host_.switchTo(Screen::MeasureTools);
}

void MeasureTools::SpeedButton5Click() {
    host_.switchTo(Screen::MeasureTools);
}

void MeasureTools::SpeedButton18Click() {
    host_.leaveScreen(Screen::MeasureTools);
}

void MeasureTools::SpeedButton20Click() {
    // Steps the stored zoom factor up by one through the shared stepping helper, with ProgBar1 as
    // its display; SpeedButton21 steps it down.
    stepStoredSetting(host_, state_.SetupSettings.MeetZoomFactor, 1, *ProgBar1);
}

void MeasureTools::SpeedButton21Click() {
    stepStoredSetting(host_, state_.SetupSettings.MeetZoomFactor, -1, *ProgBar1);
}

void MeasureTools::showZoom() {
    ProgBar1->setValue(state_.SetupSettings.MeetZoomFactor);
}

void MeasureTools::showMeasureSize() {
    // A size panel is lit only when MSx equals its size exactly, so a stored MSx outside 100, 250,
    // 500 and 1000 lights none.
    const std::pair<int, const char*> panels[] = {
        {100, "Panel22"}, {250, "Panel23"}, {500, "Panel24"}, {1000, "Panel25"}};
    for (const auto& [size, name] : panels) {
        showToggle(*named(*Panel7, name), state_.SetupSettings.MSx == size, ActiveColour);
    }
}

void MeasureTools::setMeasureSize(int size) {
    host_.runAction([this, size] {
        state_.SetupSettings.MSx = size;
        showMeasureSize();
        // With Shape 1 the area is half as high as wide by integer division: 250 gives MSy 125,
        // 1000 gives 500.
        state_.SetupSettings.MSy = state_.Shape == 1 ? size / 2 : size;
        host_.storeSettings();
    });
}

void MeasureTools::BitBtn48Click() {
    setMeasureSize(100);
}

void MeasureTools::BitBtn49Click() {
    setMeasureSize(250);
}

void MeasureTools::BitBtn50Click() {
    setMeasureSize(500);
}

void MeasureTools::BitBtn51Click() {
    setMeasureSize(1000);
}

void MeasureTools::CHSwitch() {
    const bool on = state_.SetupSettings.CrossHair;
    // The button reads IDS_105 while the cross hair is on and IDS_0 while it is off; the hook then
    // shows or hides the cross hair itself.
    BitBtn52->setText(QString::fromStdString(host_.messageText(on ? "IDS_105" : "IDS_0")));
    hooks_.show_cross_hair(on);
    showToggle(*Panel26, on, ActiveColour);
}

void MeasureTools::BitBtn52Click() {
    host_.runAction([this] {
        // Flipped first so that CHSwitch shows, and storeSettings stores, the new value.
        state_.SetupSettings.CrossHair = !state_.SetupSettings.CrossHair;
        CHSwitch();
        host_.storeSettings();
    });
}

} // namespace korvane
