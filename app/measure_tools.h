#pragma once

#include "common/korvane_state.h"

#include <functional>

class QPushButton;
class QWidget;

namespace korvane {

class BarIndicator;
class ScreenHost;

// What the measure tools ask of the window beyond its screen switching.
struct MeasureToolsHooks {
    std::function<void(bool on)> show_cross_hair; // the cross hair's lines over the camera picture
};

// The measure tools (`Panel7`): the picture zoom, the cross hair and the measure area's size.
class MeasureTools {
  public:
    // Builds the panel in `window`, hidden, and wires its buttons, the main tools'
    // `SpeedButton2` and the focus menu's `SpeedButton5`, which open it.
    MeasureTools(QWidget& window, ScreenHost& host, KorvaneState& state, MeasureToolsHooks hooks);

    void SpeedButton2Click();  // main tools: opens this screen
    void SpeedButton5Click();  // focus menu: opens this screen
    void SpeedButton18Click(); // back
    void SpeedButton20Click(); // picture zoom in
    void SpeedButton21Click(); // picture zoom out
    void BitBtn48Click();      // measure area 100
    void BitBtn49Click();      // measure area 250
    void BitBtn50Click();      // measure area 500
    void BitBtn51Click();      // measure area 1000
    void BitBtn52Click();      // cross hair on or off
    // The cross hair as stored: its lines, its toggle and the toggle's caption.
    void CHSwitch();

    // The stored picture zoom on its bar.
    void showZoom();
    // The toggle of the stored measure-area size lit, the others not.
    void showMeasureSize();
    // Takes `size` (100, 250, 500 or 1000) as the measure area's size, and stores it.
    void setMeasureSize(int size);

  private:
    ScreenHost& host_;
    KorvaneState& state_;
    MeasureToolsHooks hooks_;
    QWidget* Panel7 = nullptr;        // the screen
    BarIndicator* ProgBar1 = nullptr; // the picture zoom, 1 to 6
    QWidget* Panel26 = nullptr;       // the cross hair's toggle panel
    QPushButton* BitBtn52 = nullptr;  // the cross hair's toggle
};

} // namespace korvane
