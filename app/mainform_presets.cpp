/*
 * Builds the presets screen and runs its stored focus positions: banks of preset rows in
 * state_.Afstandtabel, each entry kept per unit with a caption, an encoder target (Waarde) and
 * whether the collimator lens was fitted. A row button either recalls the entry and moves the
 * actuator to it (GetValue) or, with CheckBox1 ticked, stores the current target into it
 * (GrabValue). Choosing a bank or switching units refills the captions and writes the ini file.
 * GetValue and GrabValue reach the table only through presetEntry, which checks row and bank
 * first.
 */
#include "app/mainform.h"

#include "actuator/position_math.h"
#include "app/control_factory.h"
#include "app/focus_scale_area.h"
#include "storage/distance_table_file.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace korvane {

namespace {

// Object names of the bank panels, indexed by bank number; buildPresetScreen looks one up per
// bank, so PresetBanks may not exceed these three names.
const char* const BankPanels[] = {"Panel5", "Panel20", "Panel21"};

} // namespace

void TMainform::buildPresetScreen() {
    Panel15 = buildScreen(Screen::Presets);
    CheckBox1 = control<QCheckBox>("CheckBox1");
    connectClicks({
        {"SpeedButton40", &TMainform::SpeedButton40Click},
        {"BitBtn44", &TMainform::BitBtn44Click},
        {"BitBtn45", &TMainform::BitBtn45Click},
        {"BitBtn46", &TMainform::BitBtn46Click},
    });
    connectClick(*Panel15, "BitBtn13", [this] { focus_scale_->goToInfinity(); });
    for (int bank = 0; bank < PresetBanks; ++bank) {
        bank_panels_[static_cast<std::size_t>(bank)] = control(BankPanels[bank]);
    }
    bank_panels_[2]->hide();
    for (int n = 1; n <= PresetRows; ++n) {
        // Row n's button is BitBtn(13+n), so row 1 is BitBtn14; n is captured by value so each
        // button recalls its own row.
        const std::string name = "BitBtn" + std::to_string(13 + n);
        auto* button = control<QPushButton>(name.c_str());
        connect(button, &QPushButton::clicked, this, [this, n] { PresetValue(n); });
        preset_buttons_[static_cast<std::size_t>(n - 1)] = button;
    }
}

// Third index into Afstandtabel: 0 for metres ('M'), 1 for any other unit character.
int TMainform::unitScale() const {
    return state_.SetupSettings.MeterFeet == u'M' ? 0 : 1;
}

// Rows are indexed from 1 in Afstandtabel. A bank outside 0..PresetBanks-1 leaves every caption
// blank instead of reading past the table.
void TMainform::FillPresetButtons() {
    const int bank = state_.SetupSettings.MemBank;
    for (int n = 1; n <= PresetRows; ++n) {
        const bool known_bank = bank >= 0 && bank < PresetBanks;
        preset_buttons_[static_cast<std::size_t>(n - 1)]->setText(
            known_bank ? QString::fromStdString(state_.Afstandtabel[n][bank][unitScale()].Afstand)
                       : QString());
    }
}

// Highlights only the chosen bank's panel, then stores the bank, refills the captions and persists
// the choice.
void TMainform::chooseBank(int bank) {
    runAction([this, bank] {
        for (int b = 0; b < PresetBanks; ++b) {
            showToggle(bank_panels_[static_cast<std::size_t>(b)], b == bank, ActiveColour);
        }
        Panel15->update();
        state_.SetupSettings.MemBank = bank;
        FillPresetButtons();
        WriteIniFile();
    });
}

void TMainform::BitBtn44Click() {
    chooseBank(0);
}

void TMainform::BitBtn45Click() {
    chooseBank(1);
}

void TMainform::BitBtn46Click() {
    chooseBank(2);
}

// Both branches end by zeroing the back-focus offset and recomputing it.
void TMainform::PresetValue(int nummer) {
    runAction([this, nummer] {
        if (CheckBox1->isChecked()) {
            GrabValue(nummer);
        } else {
            GetValue(nummer);
        }
        state_.Meting.BFOffset = 0;
        focus_scale_->CalcOffsetValue();
    });
}

// Null for a row outside 1..PresetRows or a bank outside 0..PresetBanks-1. The pointer aims into
// state_, so it is re-fetched after anything that runs the event loop.
AfstandRecord* TMainform::presetEntry(int nummer) {
    const int bank = state_.SetupSettings.MemBank;
    if (nummer < 1 || nummer > PresetRows || bank < 0 || bank >= PresetBanks) {
        return nullptr;
    }
    return &state_.Afstandtabel[nummer][bank][unitScale()];
}

void TMainform::GetValue(int nummer) {
    if (focus_scale_->movesRefused(true)) {
        return;
    }
    const AfstandRecord* entry = presetEntry(nummer);
    // A Waarde of 0 marks an empty entry; CurrentWaarde is set only after this check passes.
    if (entry == nullptr || entry->Waarde == 0) {
        // Refused: the offset stays measured from the preset it was measured from.
        devices_.dialogs.showMessage(MessageKind::ConfirmOk, messageText("IDS_202"));
        return;
    }
    state_.CurrentWaarde = nummer;
    const bool lens = state_.IOWaarden.CollimatorLens;
    // The two lens messages only warn: the move goes ahead either way.
    if (entry->CollimatorRequired == 1 && !lens) {
        devices_.dialogs.showMessage(MessageKind::ConfirmOk, messageText("IDS_38"));
    }
    // The message box runs the event loop: read the entry afresh.
    entry = presetEntry(nummer);
    if (entry->CollimatorRequired == 0 && lens) {
        devices_.dialogs.showMessage(MessageKind::ConfirmOk, messageText("IDS_39"));
    }
    entry = presetEntry(nummer);
    state_.TargetLocation = entry->Waarde;
    state_.SetupSettings.BFOEnabled = true;
    // The target is drawn on the focus axis before the actuator is sent there.
    CalcEncoderToFocusDraw(state_, state_.TargetLocation);
    focus_scale_->DrawFocusAxis();
    state_.FocusAtPreset = true;
    actuator_.ActuatorGoto(10);
    switchTo(state_.QMenu ? Screen::FocusMenu : Screen::MainTools);
}

// Nothing is stored unless the operator answers Yes. The lens state and current target go into the
// entry, the loc file is written, and CheckBox1 is unticked so the next press recalls again.
void TMainform::GrabValue(int nummer) {
    if (devices_.dialogs.showMessage(MessageKind::ConfirmYesNo, messageText("IDS_40")) !=
        MessageAnswer::Yes) {
        return;
    }
    AfstandRecord* entry = presetEntry(nummer);
    if (entry == nullptr) {
        return;
    }
    entry->CollimatorRequired = state_.IOWaarden.CollimatorLens ? 1 : 0;
    entry->Waarde = state_.TargetLocation;
    state_.FocusAtPreset = true;
    WriteLocFile(state_);
    CheckBox1->setChecked(false);
}

void TMainform::SpeedButton46Click() {
    FillPresetButtons();
    switchTo(Screen::Presets);
}

void TMainform::SpeedButton40Click() {
    leaveScreen(Screen::Presets);
}

void TMainform::showUnit() {
    SpeedButton41->setText(
        translator_.text(state_.SetupSettings.MeterFeet == u'M' ? "IDS_93" : "IDS_94"));
}

void TMainform::SpeedButton32Click() {
    runAction([this] {
        // 'M' becomes 'F'; every other value becomes 'M'.
        state_.SetupSettings.MeterFeet = state_.SetupSettings.MeterFeet == u'M' ? u'F' : u'M';
        showUnit();
        FillPresetButtons();
        focus_scale_->DrawFocusAxis();
        WriteIniFile();
    });
}

} // namespace korvane
