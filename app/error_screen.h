#pragma once

class QLabel;
class QString;
class QWidget;

namespace korvane {

class ScreenHost;

// The error screen (`Panel12`): why an asked-for tool cannot be used now, in the tool strip
// rather than in a box the technician must close.
class ErrorScreen {
  public:
    // Builds the panel in `window`, hidden, and wires its back button.
    ErrorScreen(QWidget& window, ScreenHost& host);

    // Shows `text` on this screen and the screen in the tool strip.
    void show(const QString& text);
    void SpeedButton28Click(); // back

  private:
    ScreenHost& host_;
    QLabel* Label3 = nullptr; // the message, right of the error glyph `Image3`
};

} // namespace korvane
