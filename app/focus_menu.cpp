/*
 * Builds the focus menu panel and handles its open, back, "Macro" and "Ref." buttons, each acting
 * on the shared KorvaneState through the screen host. Opening is refused while the actuator's
 * error slot is set. The open and back handlers keep `QMenu` in step with whether the menu is
 * shown, so other screens can return to it.
 */
#include "app/focus_menu.h"

#include "actuator/position_math.h"
#include "app/control_factory.h"
#include "app/screen_host.h"
#include "platform/dialogs.h"

namespace korvane {

FocusMenu::FocusMenu(QWidget& window, KorvaneState& state, ScreenHost& host, Dialogs& dialogs)
    : state_(state), host_(host), dialogs_(dialogs) {
    QWidget* Panel17 = buildScreenPanel(&window, LayoutOf(Screen::FocusMenu));
    Panel27 = named(*Panel17, "Panel27");
    Panel28 = named(*Panel17, "Panel28");
    connectClick(window, "SpeedButton8", [this] { SpeedButton8Click(); });
    connectClick(*Panel17, "SpeedButton47", [this] { SpeedButton47Click(); });
    connectClick(*Panel17, "BitBtn53", [this] { BitBtn53Click(); });
    connectClick(*Panel17, "BitBtn54", [this] { BitBtn54Click(); });
}

void FocusMenu::SpeedButton8Click() {
    // Any nonzero entry in the actuator's error slot shows the error screen instead, and QMenu
    // keeps its old value.
    if (state_.ErrorArray[ActuatorErrorSlot] != 0) {
        host_.showErrorScreen("IDS_101");
        return;
    }
    host_.switchTo(Screen::FocusMenu);
    state_.QMenu = true;
}

void FocusMenu::SpeedButton47Click() {
    host_.leaveScreen(Screen::FocusMenu);
    state_.QMenu = false;
}

void FocusMenu::BitBtn53Click() {
    host_.runAction([this] {
        state_.SetupSettings.Macro = !state_.SetupSettings.Macro;
        showToggle(*Panel27, state_.SetupSettings.Macro, ActiveColour);
        // The message appears only when Macro has just been switched on and MODShort is not set;
        // MODDistance and storing the settings run on every toggle, on or off.
        if (state_.SetupSettings.Macro && !state_.IOWaarden.MODShort) {
            dialogs_.showMessage(MessageKind::ConfirmOk, host_.messageText("IDS_107"));
        }
        MODDistance(state_);
        host_.storeSettings();
    });
}

void FocusMenu::BitBtn54Click() {
    Setup& s = state_.SetupSettings;
    s.SetRef = !s.SetRef;
    showToggle(*Panel28, s.SetRef, ActiveColour);
    // Switching Ref. off leaves the stored reference values as they were; only switching it on
    // copies the present horizontal and vertical contrast.
    if (s.SetRef) {
        state_.Meting.RefHighValueH = state_.Meting.ContrastH;
        state_.Meting.RefHighValueV = state_.Meting.ContrastV;
    }
}

void FocusMenu::showSettings() {
    showToggle(*Panel27, state_.SetupSettings.Macro, ActiveColour);
}

} // namespace korvane
