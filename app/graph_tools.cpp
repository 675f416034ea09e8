/*
 * Connects the graph tools screen to the shared state. Each handler either moves between screens
 * through the host, or changes one field of `state_.SetupSettings` inside `host_.runAction` and
 * then stores the settings. The gain buttons step through `stepStoredSetting` with the gain bar.
 * Automatic gain takes the gain from the graph height that the hook reports. The top-line button
 * flips its flag and repaints its toggle panel.
 */
#include "app/graph_tools.h"

#include "app/control_factory.h"
#include "app/screen_host.h"
#include "app/setting_step.h"
#include "display/contrast_graph.h"
#include "platform/bar_indicator.h"

#include <utility>

namespace korvane {

GraphTools::GraphTools(QWidget& window, ScreenHost& host, KorvaneState& state,
                       GraphToolsHooks hooks)
    : host_(host), state_(state), hooks_(std::move(hooks)) {
    Panel6 = buildScreenPanel(&window, LayoutOf(Screen::GraphTools));
    connectClick(*Panel6, "SpeedButton15", [this] { SpeedButton15Click(); });
    connectClick(*Panel6, "SpeedButton14", [this] { SpeedButton14Click(); });
    connectClick(*Panel6, "SpeedButton6", [this] { SpeedButton6Click(); });
    connectClick(*Panel6, "SpeedButton36", [this] { SpeedButton36Click(); });
    connectClick(*Panel6, "SpeedButton37", [this] { SpeedButton37Click(); });
    connectClick(*Panel6, "SpeedButton13", [this] { SpeedButton13Click(); });
    connectClick(*Panel6, "BitBtn56", [this] { BitBtn56Click(); });
    connectClick(window, "SpeedButton4", [this] { SpeedButton4Click(); });
    // The focus menu's button is wired to the same automatic-gain handler as `SpeedButton13` on
    // this panel.
    connectClick(window, "SpeedButton16", [this] { SpeedButton13Click(); });
    // These are looked up once here; `showGraphGain` and `showTopLine` dereference them without
    // checking.
    ProgBar4 = named<BarIndicator>(*Panel6, "ProgBar4");
    Panel30 = named(*Panel6, "Panel30");
}

void GraphTools::SpeedButton4Click() {
    host_.switchTo(Screen::GraphTools);
}

void GraphTools::SpeedButton15Click() {
    host_.leaveScreen(Screen::GraphTools);
    // Leaving the screen also clears the menu flag in the shared state.
    state_.QMenu = false;
}

void GraphTools::SpeedButton14Click() {
    host_.runAction([this] {
        state_.SetupSettings.BarGraph = true;
        host_.storeSettings();
    });
}

void GraphTools::SpeedButton6Click() {
    host_.runAction([this] {
        state_.SetupSettings.BarGraph = false;
        host_.storeSettings();
    });
}

void GraphTools::SpeedButton36Click() {
    stepStoredSetting(host_, state_.SetupSettings.GraphGain, -1, *ProgBar4);
}

void GraphTools::SpeedButton37Click() {
    stepStoredSetting(host_, state_.SetupSettings.GraphGain, 1, *ProgBar4);
}

void GraphTools::SpeedButton13Click() {
    host_.runAction([this] {
        // The height is read through the hook when the button is clicked, so the gain matches the
        // graph's size at that moment. The bar is then updated from the new gain before the
        // settings are stored.
        state_.SetupSettings.GraphGain = AutomaticGraphGain(state_, hooks_.graph_height_px());
        showGraphGain();
        host_.storeSettings();
    });
}

void GraphTools::BitBtn56Click() {
    host_.runAction([this] {
        // The flag is flipped and `Panel30` is repainted from it before storing, so the toggle
        // shows the value that gets saved.
        state_.SetupSettings.MaxLine = !state_.SetupSettings.MaxLine;
        showTopLine();
        host_.storeSettings();
    });
}

void GraphTools::showGraphGain() {
    ProgBar4->setValue(state_.SetupSettings.GraphGain);
}

void GraphTools::showTopLine() {
    showToggle(*Panel30, state_.SetupSettings.MaxLine, Qt::red);
}

} // namespace korvane
