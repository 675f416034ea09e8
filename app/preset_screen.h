#pragma once

#include "common/constants.h"
#include "common/korvane_state.h"

#include <array>

class QCheckBox;
class QPushButton;
class QWidget;

namespace korvane {

class ActuatorLink;
class Dialogs;
class FocusScaleArea;
class ScreenHost;

// The preset screen (`Panel15`): thirty preset focus distances in three banks, each in metres
// and feet, that move the target to a stored position or, with "Set new presets", store the
// present one. The unit toggle on the focus menu (`SpeedButton41`) belongs to it too.
class PresetScreen {
  public:
    // Builds the screen in `window`, hidden, and wires its buttons and the focus menu's
    // `SpeedButton46` (which opens it) and `SpeedButton41`; the menu must exist already. A preset
    // moves the target as the focus scale does.
    PresetScreen(QWidget& window, KorvaneState& state, ScreenHost& host, Dialogs& dialogs,
                 ActuatorLink& actuator, FocusScaleArea& focus_scale);

    void SpeedButton46Click(); // focus menu: opens the screen
    void SpeedButton40Click(); // back to the focus menu
    void SpeedButton32Click(); // the unit toggle "Meter" / "Feet", stored
    void BitBtn44Click();      // bank 1
    void BitBtn45Click();      // bank 2
    void BitBtn46Click();      // bank 3
    void BitBtn13Click();      // ∞: the target to the infinity end
    // A preset button: moves to its position, or stores the present one with "Set new presets".
    void PresetValue(int nummer);
    void GetValue(int nummer);
    void GrabValue(int nummer);

    // Shows the current bank's distances in the current unit on the preset buttons.
    void FillPresetButtons();
    // Makes `bank` the current one, shown and stored.
    void chooseBank(int bank);
    // 0 for the metric list of the distance table, 1 for feet.
    int unitScale() const;
    // The unit toggle names the unit in force.
    void showUnit();
    // Service mode shows "Set new presets".
    void setServiceMode(bool on);

  private:
    // The distance-table entry of a preset in the current bank and unit; none outside the table.
    AfstandRecord* presetEntry(int nummer);

    KorvaneState& state_;
    ScreenHost& host_;
    Dialogs& dialogs_;
    ActuatorLink& actuator_;
    FocusScaleArea& focus_scale_;
    QWidget* Panel15 = nullptr;           // the screen
    QCheckBox* CheckBox1 = nullptr;       // "Set new presets", in service mode
    QPushButton* SpeedButton41 = nullptr; // the unit toggle, on the focus menu
    // The banks' toggle panels: Panel5, Panel20, Panel21.
    std::array<QWidget*, PresetBanks> bank_panels_{};
    // BitBtn14 .. BitBtn43, the presets 1 .. 30.
    std::array<QPushButton*, PresetRows> preset_buttons_{};
};

} // namespace korvane
