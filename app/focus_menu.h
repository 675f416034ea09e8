#pragma once

#include "common/korvane_state.h"

class QWidget;

namespace korvane {

class Dialogs;
class ScreenHost;

// The focus menu (`Panel17`): the way to the presets, the keypads and the focus tools, and the
// "Macro" and "Ref." toggles. The other buttons on it are wired by the components they open.
class FocusMenu {
  public:
    // Builds the menu in `window`, hidden, and wires its own buttons and the main tools'
    // `SpeedButton8`, which opens it.
    FocusMenu(QWidget& window, KorvaneState& state, ScreenHost& host, Dialogs& dialogs);

    void SpeedButton8Click();  // main tools: opens the menu (not without the actuator)
    void SpeedButton47Click(); // back to the main tools
    void BitBtn53Click();      // "Macro": the short mount lengths for macro lenses, stored
    void BitBtn54Click();      // "Ref.": the present contrast becomes the reference, or not

    // The stored toggles shown on their panels, once the settings are read.
    void showSettings();

  private:
    KorvaneState& state_;
    ScreenHost& host_;
    Dialogs& dialogs_;
    QWidget* Panel27 = nullptr; // the "Macro" toggle's panel
    QWidget* Panel28 = nullptr; // the "Ref." toggle's panel
};

} // namespace korvane
