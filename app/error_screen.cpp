/*
 * Builds the error panel from its layout. show puts the text in Label3, fits the label to it and
 * asks the host to switch to this screen; the back button leaves the screen through the host.
 */
#include "app/error_screen.h"

#include "app/control_factory.h"
#include "app/screen_host.h"
#include "display/icons.h"

#include <QLabel>

namespace korvane {

ErrorScreen::ErrorScreen(QWidget& window, ScreenHost& host) : host_(host) {
    QWidget* Panel12 = buildScreenPanel(&window, LayoutOf(Screen::Error));
    connectClick(*Panel12, "SpeedButton28", [this] { SpeedButton28Click(); });
    named<QLabel>(*Panel12, "Image3")->setPixmap(QPixmap::fromImage(ImageList2(ErrorGlyphIndex)));
    Label3 = named<QLabel>(*Panel12, "Label3");
}

void ErrorScreen::show(const QString& text) {
    Label3->setText(text);
    Label3->adjustSize();
    host_.switchTo(Screen::Error);
}

void ErrorScreen::SpeedButton28Click() {
    host_.leaveScreen(Screen::Error);
}

} // namespace korvane
