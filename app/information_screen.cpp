/*
 * Builds the information screen and answers its controls. Opening it refreshes the version and
 * drive-play labels before switching. A language menu pops up from the panel or the version label.
 * `Button1` writes a system log into the station folder. Two service-only combo boxes list serial
 * ports and cameras; callers fill them through `showPortNames` and `showCameraNames`, and the log
 * takes the camera name from one of them. Labels are fetched by name from the screen's layout, so
 * the layout must contain them.
 */
#include "app/information_screen.h"

#include "app/control_factory.h"
#include "app/devices.h"
#include "app/screen_host.h"
#include "app/system_log.h"
#include "app/version.h"
#include "common/constants.h"
#include "storage/file_text.h"
#include "storage/station_file_error.h"

#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QLocale>
#include <QMenu>

namespace korvane {

InformationScreen::InformationScreen(QWidget& window, ScreenHost& host, KorvaneState& state,
                                     Devices& devices, InformationHooks hooks)
    : host_(host), state_(state), devices_(devices), hooks_(std::move(hooks)) {
    QWidget* Panel9 = buildScreenPanel(&window, LayoutOf(Screen::Information));
    auto* Label1 = named<QLabel>(*Panel9, "Label1");
    QFont title = Label1->font();
    title.setBold(true);
    Label1->setFont(title);
    // Bold text is wider, so the label is resized to fit it.
    Label1->adjustSize();
    Label2 = named<QLabel>(*Panel9, "Label2");
    Label5 = named<QLabel>(*Panel9, "Label5");
    PlayLabel = named<QLabel>(*Panel9, "PlayLabel");
    // `SpeedButton19` sits in the window outside this panel and opens the screen.
    connectClick(window, "SpeedButton19", [this] { SpeedButton19Click(); });
    connectClick(*Panel9, "SpeedButton26", [this] { SpeedButton26Click(); });
    connectClick(*Panel9, "Button1", [this] { Button1Click(); });
    connectClick(*Panel9, "MeasurePlayButton", [this] {
        // The hook may be empty, in which case the button does nothing.
        if (hooks_.measure_play) {
            hooks_.measure_play();
        }
    });

    PopupMenu1 = new QMenu(&window);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    auto* English1 = PopupMenu1->addAction(QStringLiteral("English"));
    English1->setObjectName(QStringLiteral("English1"));
    // `Panel9` is the connection's context, so the slot is disconnected when the panel is
    // destroyed.
    QObject::connect(English1, &QAction::triggered, Panel9, [this] { English1Click(); });
    auto* Chinese1 = PopupMenu1->addAction(QStringLiteral("中文"));
    Chinese1->setObjectName(QStringLiteral("Chinese1"));
    QObject::connect(Chinese1, &QAction::triggered, Panel9, [this] { Chinese1Click(); });
    // A right-click on the panel or on the version label opens the language menu at the pointer,
    // mapped from that widget's own coordinates.
    for (QWidget* target : {Panel9, static_cast<QWidget*>(Label2)}) {
        target->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(target, &QWidget::customContextMenuRequested, Panel9,
                         [this, target](const QPoint& position) {
                             PopupMenu1->popup(target->mapToGlobal(position));
                         });
    }

    // Information, so beside the screen's title; shown in service mode only.
    ComboBox1 = new QComboBox(Panel9);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setGeometry(250, 2, 160, 22);
    cbVideoInputDevice = new QComboBox(Panel9);
    cbVideoInputDevice->setObjectName(QStringLiteral("cbVideoInputDevice"));
    cbVideoInputDevice->setGeometry(415, 2, 125, 22);
    // The lists start hidden; service mode shows them through `showServiceLists`.
    showServiceLists(false);
}

void InformationScreen::SpeedButton19Click() {
    Label2->setText(QString::fromLatin1(VersionText));
    // The version text can change the label's width, so it is resized again.
    Label2->adjustSize();
    showDrivePlay();
    host_.switchTo(Screen::Information);
}

void InformationScreen::SpeedButton26Click() {
    host_.leaveScreen(Screen::Information);
}

void InformationScreen::Button1Click() {
    host_.runAction([this] {
        const QLocale locale = QLocale::system();
        const QDateTime now = QDateTime::currentDateTime();
        SystemLogFacts facts;
        // Short date and long time in the system locale, converted to Latin-1 like the other log
        // fields.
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
        const QSize picture = hooks_.picture_size();
        facts.picture_width = picture.width();
        facts.picture_height = picture.height();
        // The camera name is whatever the service list has selected, even while the list is
        // hidden.
        facts.camera_name = cbVideoInputDevice->currentText().toLatin1().toStdString();
        const std::string path = StationPath(state_.Dir, SystemLogFileName);
        WriteFileText(path, SystemLogText(state_, facts));
        // The file's path is reported only after `WriteFileText` returns.
        hooks_.show_file_written(path);
    });
}

void InformationScreen::English1Click() {
    hooks_.switch_language(Language::English, "English");
    // The drive-play label is refreshed because its message texts depend on the language.
    showDrivePlay();
}

void InformationScreen::Chinese1Click() {
    hooks_.switch_language(Language::Chinese, "Chinese");
    showDrivePlay();
}

void InformationScreen::showBackFocusReference(double reference_mm) {
    Label5->setText(QStringLiteral("BF ref: ") + QString::number(reference_mm, 'f', 3));
    Label5->adjustSize();
}

void InformationScreen::showDrivePlay() {
    // With no measured play, a fixed message is shown instead of numbers.
    if (!state_.DrivePlayCounts) {
        PlayLabel->setText(QString::fromStdString(host_.messageText("DrivePlayUnknown")));
        return;
    }
    const int counts = *state_.DrivePlayCounts;
    // The play is shown twice: scaled by `SpindleRes` with three decimals, and as raw counts. If
    // `SpindleRes` were 0.001, 12 counts would read "0.012" and "12".
    PlayLabel->setText(QString::fromStdString(host_.messageText("DrivePlay"))
                           .arg(QString::number(counts * static_cast<double>(SpindleRes), 'f', 3))
                           .arg(counts));
}

void InformationScreen::showPortNames(const std::vector<std::string>& names) {
    ComboBox1->clear();
    for (const auto& name : names) {
        ComboBox1->addItem(QString::fromStdString(name));
    }
    // Selects the first name. With an empty list there is no entry 0, so nothing is selected.
    ComboBox1->setCurrentIndex(0);
}

void InformationScreen::showCameraNames(const std::vector<std::string>& names, int chosen) {
    cbVideoInputDevice->clear();
    for (const auto& name : names) {
        cbVideoInputDevice->addItem(QString::fromStdString(name));
    }
    // `chosen` is used as given and is not checked against the list.
    cbVideoInputDevice->setCurrentIndex(chosen);
}

std::string InformationScreen::cameraName() const {
    // Returned as it is, without the Latin-1 conversion the system log applies.
    return cbVideoInputDevice->currentText().toStdString();
}

void InformationScreen::showServiceLists(bool shown) {
    ComboBox1->setVisible(shown);
    cbVideoInputDevice->setVisible(shown);
}

} // namespace korvane
