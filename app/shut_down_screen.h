#pragma once

class QWidget;

namespace korvane {

class ScreenHost;
class Shell;

// The shut-down screen (`Panel8`): the way out of the program, one step from the main tools.
class ShutDownScreen {
  public:
    // Builds the panel in `window`, hidden, and wires its buttons and the main tools'
    // `SpeedButton22`, which opens it.
    ShutDownScreen(QWidget& window, ScreenHost& host, Shell& shell);

    void SpeedButton22Click(); // main tools: opens this screen
    void SpeedButton24Click(); // back
    // "Shutdown": the desktop's taskbar back, the window closed (which stops everything).
    void SpeedButton23Click();

  private:
    QWidget& window_;
    ScreenHost& host_;
    Shell& shell_;
};

} // namespace korvane
