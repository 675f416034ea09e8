#include "app/mainform.h"

#include "app/control_factory.h"
#include "app/paint_box.h"
#include "app/system_log.h"
#include "display/icons.h"
#include "storage/file_text.h"
#include "storage/station_file_error.h"

#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QLocale>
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

void TMainform::Button1Click() {
    runAction([this] {
        const QLocale locale = QLocale::system();
        const QDateTime now = QDateTime::currentDateTime();
        SystemLogFacts facts;
        facts.date_time = (locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                           locale.toString(now.time(), QLocale::LongFormat))
                              .toLatin1()
                              .toStdString();
        // The log is single-byte text like the station files; names outside it show as "?".
        facts.computer_name =
            QString::fromStdString(devices_.shell.computerName()).toLatin1().toStdString();
        facts.user_name =
            QString::fromStdString(devices_.shell.userName()).toLatin1().toStdString();
        facts.port = devices_.serial.currentPortName();
        facts.picture_width = Image1->image().width();
        facts.picture_height = Image1->image().height();
        facts.camera_name = cbVideoInputDevice->currentText().toLatin1().toStdString();
        WriteFileText(StationPath(state_.Dir, SystemLogFileName), SystemLogText(state_, facts));
    });
}

void TMainform::SpeedButton28Click() {
    leaveScreen(Screen::Error);
}

} // namespace korvane
