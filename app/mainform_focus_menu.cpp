/*
 * Builds the focus menu screen and its sub-views, and handles the macro, reference and enter/leave
 * buttons. SpeedButton8Click opens the screen unless the actuator reports an error, and sets
 * state_.QMenu. SpeedButton47Click leaves it and clears the flag, which BitBtn13Click reads to
 * decide whether to come back here.
 */
#include "app/mainform.h"

#include "actuator/position_math.h"
#include "app/control_factory.h"
#include "storage/settings_file.h"

#include <QPushButton>

namespace korvane {

void TMainform::buildFocusMenu() {
    // The screen is built first so that control() finds the named widgets.
    Panel17 = buildScreen(Screen::FocusMenu);
    BitBtn11 = control<QPushButton>("BitBtn11");
    SpeedButton41 = control<QPushButton>("SpeedButton41");
    Panel27 = control("Panel27");
    Panel28 = control("Panel28");
    // SpeedButton41 is wired to SpeedButton32Click.
    connectClicks({
        {"SpeedButton47", &TMainform::SpeedButton47Click},
        {"SpeedButton46", &TMainform::SpeedButton46Click},
        {"BitBtn11", &TMainform::BitBtn11Click},
        {"SpeedButton50", &TMainform::SpeedButton50Click},
        {"SpeedButton41", &TMainform::SpeedButton32Click},
        {"BitBtn53", &TMainform::BitBtn53Click},
        {"SpeedButton11", &TMainform::SpeedButton11Click},
        {"BitBtn54", &TMainform::BitBtn54Click},
    });
    buildThroughFocusView();
    buildPresetScreen();
    buildScaleCheckView();
}

void TMainform::BitBtn53Click() {
    runAction([this] {
        state_.SetupSettings.Macro = !state_.SetupSettings.Macro;
        showToggle(Panel27, state_.SetupSettings.Macro, ActiveColour);
        // The notice appears only when macro is switched on and MODShort is false.
        if (state_.SetupSettings.Macro && !state_.IOWaarden.MODShort) {
            devices_.dialogs.showMessage(MessageKind::ConfirmOk, messageText("IDS_107"));
        }
        // The MOD distance is recalculated both when macro is switched on and when it is switched
        // off.
        MODDistance(state_);
        WriteIniFile();
    });
}

void TMainform::SpeedButton8Click() {
    // Any non-zero actuator error entry opens the error screen instead of the menu.
    if (state_.ErrorArray[ActuatorErrorSlot] != 0) {
        showErrorScreen("IDS_101");
        return;
    }
    switchTo(Screen::FocusMenu);
    state_.QMenu = true;
}

void TMainform::SpeedButton47Click() {
    leaveScreen(Screen::FocusMenu);
    state_.QMenu = false;
}

void TMainform::BitBtn54Click() {
    Setup& s = state_.SetupSettings;
    s.SetRef = !s.SetRef;
    showToggle(Panel28, s.SetRef, ActiveColour);
    // Switching on captures the current contrast values as the reference; switching off keeps the
    // old references. Nothing is written to the settings file here.
    if (s.SetRef) {
        state_.Meting.RefHighValueH = state_.Meting.ContrastH;
        state_.Meting.RefHighValueV = state_.Meting.ContrastV;
    }
}

} // namespace korvane
