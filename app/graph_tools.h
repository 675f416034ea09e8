#pragma once

#include "common/korvane_state.h"

#include <functional>

class QWidget;

namespace korvane {

class BarIndicator;
class ScreenHost;

// What the graph tools ask of the window beyond its screen switching.
struct GraphToolsHooks {
    std::function<int()> graph_height_px; // the contrast graph's height, which automatic gain fills
};

// The graph tools (`Panel6`): bar or line graph, the graph's gain and its top line.
class GraphTools {
  public:
    // Builds the panel in `window`, hidden, and wires its buttons, the main tools'
    // `SpeedButton4`, which opens it, and the focus menu's `SpeedButton16` (automatic gain).
    GraphTools(QWidget& window, ScreenHost& host, KorvaneState& state, GraphToolsHooks hooks);

    void SpeedButton4Click();  // main tools: opens this screen
    void SpeedButton15Click(); // back
    void SpeedButton14Click(); // bar graph
    void SpeedButton6Click();  // line graph
    void SpeedButton36Click(); // graph gain down
    void SpeedButton37Click(); // graph gain up
    // Automatic graph gain; the focus menu and zoom tracking have a button for it, too.
    void SpeedButton13Click();
    void BitBtn56Click(); // the top line on or off

    // The stored graph gain on its bar.
    void showGraphGain();
    // The top line's toggle as stored.
    void showTopLine();

  private:
    ScreenHost& host_;
    KorvaneState& state_;
    GraphToolsHooks hooks_;
    QWidget* Panel6 = nullptr;        // the screen
    BarIndicator* ProgBar4 = nullptr; // the graph gain, 1 to 30
    QWidget* Panel30 = nullptr;       // the top line's toggle panel
};

} // namespace korvane
