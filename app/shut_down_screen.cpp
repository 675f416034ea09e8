/*
 * Builds the shut-down panel and connects three buttons: one opens the screen, one goes back, and
 * one restores the taskbar and closes the main window.
 */
#include "app/shut_down_screen.h"

#include "app/control_factory.h"
#include "app/screen_host.h"
#include "platform/shell.h"

namespace korvane {

ShutDownScreen::ShutDownScreen(QWidget& window, ScreenHost& host, Shell& shell)
    : window_(window), host_(host), shell_(shell) {
    QWidget* Panel8 = buildScreenPanel(&window, LayoutOf(Screen::ShutDown));
    // This button is looked up in the whole window; the other two are looked up only inside the
    // new panel.
    connectClick(window, "SpeedButton22", [this] { SpeedButton22Click(); });
    connectClick(*Panel8, "SpeedButton24", [this] { SpeedButton24Click(); });
    connectClick(*Panel8, "SpeedButton23", [this] { SpeedButton23Click(); });
}

void ShutDownScreen::SpeedButton22Click() {
    host_.switchTo(Screen::ShutDown);
}

void ShutDownScreen::SpeedButton24Click() {
    host_.leaveScreen(Screen::ShutDown);
}

void ShutDownScreen::SpeedButton23Click() {
    // The taskbar is made visible before the window closes.
    shell_.setTaskbarVisible(true);
    window_.close();
}

} // namespace korvane
