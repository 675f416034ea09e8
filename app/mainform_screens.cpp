#include "app/mainform.h"

#include "app/control_factory.h"
#include "display/icons.h"

#include <QLabel>
#include <QPushButton>

namespace korvane {

namespace {

QWidget* panelOf(const QWidget& window, Screen screen) {
    return window.findChild<QWidget*>(QString::fromLatin1(DesignOf(screen).panel));
}

} // namespace

void TMainform::buildErrorScreen() {
    Panel12 = makePanel(this, "Panel12", {2, 492, 644, 47});
    connect(makeButton(Panel12, "SpeedButton28", {3, 3}, QStringLiteral("Back")),
            &QPushButton::clicked, this, [this] { SpeedButton28Click(); });
    auto* icon = makeLabel(Panel12, "Image3", {57, 7}, QString());
    icon->setPixmap(QPixmap::fromImage(ImageList2(ErrorGlyphIndex)));
    icon->resize(32, 32);
    Label3 = makeLabel(Panel12, "Label3", {100, 15}, QStringLiteral("Error screen"));
    Panel12->hide();
}

void TMainform::switchTo(Screen screen) {
    for (const ScreenDesign& design : ScreenDesigns) {
        if (QWidget* panel = panelOf(*this, design.screen); panel != nullptr) {
            panel->setVisible(design.screen == screen);
        }
    }
}

void TMainform::leaveScreen(Screen screen) {
    switchTo(BackScreenOf(screen, state_.QMenu));
}

Screen TMainform::currentScreen() const {
    for (const ScreenDesign& design : ScreenDesigns) {
        if (const QWidget* panel = panelOf(*this, design.screen);
            panel != nullptr && panel->isVisibleTo(this)) {
            return design.screen;
        }
    }
    return Screen::MainTools;
}

void TMainform::showErrorScreen(const char* message_key) {
    Label3->setText(translator_.text(message_key));
    Label3->adjustSize();
    switchTo(Screen::Error);
}

void TMainform::SpeedButton28Click() {
    leaveScreen(Screen::Error);
}

} // namespace korvane
