/*
 * Runs the preset screen: it builds the panel, wires the bank toggles, the thirty preset buttons
 * and the unit toggle, and reads the distance table in state by row, bank and unit. A preset press
 * either moves the target to its stored entry or, with CheckBox1 ticked, stores the target's
 * present place there. Either way the back-focus offset is then zeroed and recomputed by the focus
 * scale. Bank and unit changes run through the host's runAction, refill the buttons and store the
 * settings.
 */
#include "app/preset_screen.h"

#include "actuator/actuator_link.h"
#include "actuator/position_math.h"
#include "app/control_factory.h"
#include "app/focus_scale_area.h"
#include "app/screen_host.h"
#include "app/translations.h"
#include "platform/dialogs.h"
#include "storage/distance_table_file.h"

#include <QCheckBox>
#include <QPushButton>

#include <string>

namespace korvane {

namespace {

// Indexed by bank number: Panel5 is bank 0, Panel21 bank 2.
const char* const BankPanels[] = {"Panel5", "Panel20", "Panel21"};

} // namespace

PresetScreen::PresetScreen(QWidget& window, KorvaneState& state, ScreenHost& host, Dialogs& dialogs,
                           ActuatorLink& actuator, FocusScaleArea& focus_scale)
    : state_(state), host_(host), dialogs_(dialogs), actuator_(actuator),
      focus_scale_(focus_scale) {
    // The panel must exist before the lookups below that search inside it, while SpeedButton41 and
    // SpeedButton46 are found in the window, on the focus menu.
    Panel15 = buildScreenPanel(&window, LayoutOf(Screen::Presets));
    CheckBox1 = named<QCheckBox>(*Panel15, "CheckBox1");
    SpeedButton41 = named<QPushButton>(window, "SpeedButton41");
    connectClick(window, "SpeedButton46", [this] { SpeedButton46Click(); });
    // SpeedButton41 runs SpeedButton32Click, the unit toggle.
    connectClick(window, "SpeedButton41", [this] { SpeedButton32Click(); });
    connectClick(*Panel15, "SpeedButton40", [this] { SpeedButton40Click(); });
    connectClick(*Panel15, "BitBtn44", [this] { BitBtn44Click(); });
    connectClick(*Panel15, "BitBtn45", [this] { BitBtn45Click(); });
    connectClick(*Panel15, "BitBtn46", [this] { BitBtn46Click(); });
    connectClick(*Panel15, "BitBtn13", [this] { BitBtn13Click(); });
    for (int bank = 0; bank < PresetBanks; ++bank) {
        bank_panels_[static_cast<std::size_t>(bank)] = named(*Panel15, BankPanels[bank]);
    }
    bank_panels_[2]->hide();
    for (int n = 1; n <= PresetRows; ++n) {
        // Button names count up from BitBtn14: preset 1 is BitBtn14, preset 30 BitBtn43. Each
        // handler captures its own n by value.
        const std::string name = "BitBtn" + std::to_string(13 + n);
        connectClick(*Panel15, name.c_str(), [this, n] { PresetValue(n); });
        preset_buttons_[static_cast<std::size_t>(n - 1)] =
            named<QPushButton>(*Panel15, name.c_str());
    }
}

int PresetScreen::unitScale() const {
    // Any unit other than 'M' counts as feet, index 1.
    return state_.SetupSettings.MeterFeet == u'M' ? 0 : 1;
}

void PresetScreen::FillPresetButtons() {
    const int bank = state_.SetupSettings.MemBank;
    for (int n = 1; n <= PresetRows; ++n) {
        // A stored bank outside 0 .. PresetBanks-1 blanks every button instead of reading outside
        // the table; table rows run from 1.
        const bool known_bank = bank >= 0 && bank < PresetBanks;
        preset_buttons_[static_cast<std::size_t>(n - 1)]->setText(
            known_bank ? QString::fromStdString(state_.Afstandtabel[n][bank][unitScale()].Afstand)
                       : QString());
    }
}

// MemBank is set before FillPresetButtons, which reads it to pick the bank.
void PresetScreen::chooseBank(int bank) {
    host_.runAction([this, bank] {
        for (int b = 0; b < PresetBanks; ++b) {
            showToggle(*bank_panels_[static_cast<std::size_t>(b)], b == bank, ActiveColour);
        }
        Panel15->update();
        state_.SetupSettings.MemBank = bank;
        FillPresetButtons();
        host_.storeSettings();
    });
}

void PresetScreen::BitBtn44Click() {
    chooseBank(0);
}

void PresetScreen::BitBtn45Click() {
    chooseBank(1);
}

void PresetScreen::BitBtn46Click() {
    chooseBank(2);
}

void PresetScreen::BitBtn13Click() {
    focus_scale_.goToInfinity();
}

// BFOffset is zeroed and recomputed even when the move or store returned early.
void PresetScreen::PresetValue(int nummer) {
    host_.runAction([this, nummer] {
        if (CheckBox1->isChecked()) {
            GrabValue(nummer);
        } else {
            GetValue(nummer);
        }
        state_.Meting.BFOffset = 0;
        focus_scale_.CalcOffsetValue();
    });
}

// Null for a row outside 1 .. PresetRows or a bank outside the table, e.g. preset 31.
AfstandRecord* PresetScreen::presetEntry(int nummer) {
    const int bank = state_.SetupSettings.MemBank;
    if (nummer < 1 || nummer > PresetRows || bank < 0 || bank >= PresetBanks) {
        return nullptr;
    }
    return &state_.Afstandtabel[nummer][bank][unitScale()];
}

void PresetScreen::GetValue(int nummer) {
    if (focus_scale_.movesRefused(true)) {
        return;
    }
    const AfstandRecord* entry = presetEntry(nummer);
    // A stored value of 0 marks an empty preset.
    if (entry == nullptr || entry->Waarde == 0) {
        // Refused: the offset stays measured from the preset it was measured from.
        dialogs_.showMessage(MessageKind::ConfirmOk, host_.messageText("IDS_202"));
        return;
    }
    state_.CurrentWaarde = nummer;
    const bool lens = state_.IOWaarden.CollimatorLens;
    // A collimator mismatch only warns; the move still goes ahead.
    if (entry->CollimatorRequired == 1 && !lens) {
        dialogs_.showMessage(MessageKind::ConfirmOk, host_.messageText("IDS_38"));
    }
    // The message box runs the event loop: read the entry afresh.
    entry = presetEntry(nummer);
    if (entry->CollimatorRequired == 0 && lens) {
        dialogs_.showMessage(MessageKind::ConfirmOk, host_.messageText("IDS_39"));
    }
    entry = presetEntry(nummer);
    // The target is set and drawn on the focus axis before the actuator is sent.
    state_.TargetLocation = entry->Waarde;
    state_.SetupSettings.BFOEnabled = true;
    CalcEncoderToFocusDraw(state_, state_.TargetLocation);
    focus_scale_.DrawFocusAxis();
    state_.FocusAtPreset = true;
    actuator_.ActuatorGoto(10);
    // Returns to the focus menu or the main tools, as QMenu says.
    host_.switchTo(state_.QMenu ? Screen::FocusMenu : Screen::MainTools);
}

void PresetScreen::GrabValue(int nummer) {
    // Any answer but Yes leaves the entry as it was.
    if (dialogs_.showMessage(MessageKind::ConfirmYesNo, host_.messageText("IDS_40")) !=
        MessageAnswer::Yes) {
        return;
    }
    AfstandRecord* entry = presetEntry(nummer);
    if (entry == nullptr) {
        return;
    }
    entry->CollimatorRequired = state_.IOWaarden.CollimatorLens ? 1 : 0;
    // Stored as auto focus names the carriage's place, approached toward infinity: a carriage
    // brought here toward the end stop stands up to the drive's play further on.
    entry->Waarde = state_.TargetLocation - actuator_.playCorrectionCounts();
    state_.FocusAtPreset = true;
    // Written to the file at once; unticking the box makes the next press move the target again.
    WriteLocFile(state_);
    CheckBox1->setChecked(false);
}

void PresetScreen::SpeedButton46Click() {
    FillPresetButtons();
    host_.switchTo(Screen::Presets);
}

void PresetScreen::SpeedButton40Click() {
    host_.leaveScreen(Screen::Presets);
}

void PresetScreen::showUnit() {
    SpeedButton41->setText(
        host_.translator().text(state_.SetupSettings.MeterFeet == u'M' ? "IDS_93" : "IDS_94"));
}

void PresetScreen::SpeedButton32Click() {
    host_.runAction([this] {
        // 'M' becomes 'F'; any other value becomes 'M'.
        state_.SetupSettings.MeterFeet = state_.SetupSettings.MeterFeet == u'M' ? u'F' : u'M';
        showUnit();
        FillPresetButtons();
        focus_scale_.DrawFocusAxis();
        host_.storeSettings();
    });
}

void PresetScreen::setServiceMode(bool on) {
    CheckBox1->setVisible(on);
}

} // namespace korvane
