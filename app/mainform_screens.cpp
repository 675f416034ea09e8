#include "app/mainform.h"

#include "app/control_factory.h"
#include "app/paint_box.h"
#include "app/shape_widget.h"
#include "app/system_log.h"
#include "display/icons.h"
#include "platform/bar_indicator.h"
#include "storage/file_text.h"
#include "storage/station_file_error.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

namespace korvane {

namespace {

// The camera area in its two sizes.
constexpr QRect NormalCameraPanel{1, 2, 644, 484};
constexpr QRect NormalPicture{2, 2, 640, 480};
constexpr QRect FullCameraPanel{10, 2, 964, 724};
constexpr QRect FullPicture{2, 2, 960, 720};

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

void TMainform::buildFullScreenControls() {
    connect(Panel4->findChild<QPushButton*>(QStringLiteral("SpeedButton30")), &QPushButton::clicked,
            this, [this] { SpeedButton30Click(); });
    BitBtn10 = makeButton(this, "BitBtn10", {4, 727}, QStringLiteral("Back"));
    connect(BitBtn10, &QPushButton::clicked, this, [this] { BitBtn10Click(); });
    BitBtn10->hide();
}

void TMainform::setFullScreen(bool full) {
    state_.FullScreen = full;
    findChild<QWidget*>(QStringLiteral("Panel1"))
        ->setGeometry(full ? FullCameraPanel : NormalCameraPanel);
    Image1->setGeometry(full ? FullPicture : NormalPicture);
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window,
                        full ? QColor(Qt::black) : QApplication::palette().color(QPalette::Window));
    setPalette(background);
    for (const char* area : {"Panel2", "Panel3"}) {
        findChild<QWidget*>(QString::fromLatin1(area))->setVisible(!full);
    }
    BitBtn10->setVisible(full);
    ProgBar5->setVisible(full);
    ProgBar6->setVisible(full);
    Shape2->setGeometry(full ? 8 : 4, Shape2->y(), full ? 954 : 632, Shape2->height());
    Shape3->setGeometry(Shape3->x(), full ? 8 : 4, Shape3->width(), full ? 716 : 472);
}

void TMainform::SpeedButton30Click() {
    setFullScreen(true);
    for (const ScreenDesign& design : ScreenDesigns) {
        panelOf(*this, design.screen)->hide();
    }
    redrawPictureAtItsSize();
}

void TMainform::redrawPictureAtItsSize() {
    // Until the first frame the start-up picture stays, stretched.
    if (frames_received_ > 0) {
        Image1->setImage(display_picture_.render(ZoomFrame, Image1->height()));
    }
}

void TMainform::BitBtn10Click() {
    setFullScreen(false);
    switchTo(state_.QMenu ? Screen::FocusMenu : Screen::MainTools);
    redrawPictureAtItsSize();
    timers_[2]->start();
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
