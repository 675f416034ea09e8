/*
 * Runs the main window's start-up and its closing. Start-up resets the run state, removes stale
 * temporaries, reads the stored files, shows each tool's stored settings, draws a placeholder
 * picture with the version, and then opens the port and starts timer 1, whose handler looks for
 * the camera once. Any std::exception a step throws stops start-up there and is reported on the
 * console, in a message box and on Label4. FormClose stops the track, actuator, camera, serial
 * port and timers, and does so only once.
 */
#include "app/mainform.h"

#include "storage/drive_play_file.h"

#include "actuator/position_math.h"
#include "actuator/wire_format.h"
#include "app/camera_tools.h"
#include "app/control_factory.h"
#include "app/focus_menu.h"
#include "app/focus_scale_area.h"
#include "app/graph_tools.h"
#include "app/information_screen.h"
#include "app/measure_tools.h"
#include "app/paint_box.h"
#include "app/preset_screen.h"
#include "app/version.h"
#include "app/zoom_track_screen.h"
#include "display/zoom_track.h"
#include "platform/bar_indicator.h"
#include "storage/distance_table_file.h"
#include "storage/drive_play_file.h"
#include "storage/file_text.h"
#include "storage/lens_memory_file.h"
#include "storage/settings_file.h"
#include "storage/station_file_error.h"
#include "video/measurement.h"
#include "video/zoom_capture.h"

#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

#include <exception>

namespace korvane {

namespace {

// The picture shown in the camera area until the first frame arrives.
QImage startupPicture() {
    // A black picture of display size with grey rings of radius 40, 80, 120, 160 and 200 around
    // (320, 220), a cross through that centre and the name in white 48-pixel text.
    QImage picture(DisplayWidth, DisplayHeight, QImage::Format_RGB32);
    picture.fill(Qt::black);
    QPainter painter(&picture);
    painter.setPen(QColor(0x30, 0x30, 0x30));
    for (int r = 40; r < 240; r += 40) {
        painter.drawEllipse(QPoint(320, 220), r, r);
    }
    painter.drawLine(320, 0, 320, 440);
    painter.drawLine(80, 220, 560, 220);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(48);
    font.setStyleHint(QFont::SansSerif);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 180, DisplayWidth, 80), Qt::AlignCenter, QStringLiteral("Korvane"));
    return picture;
}

} // namespace

void TMainform::FormCreate() {
    // Only std::exception is caught here; anything else thrown by a step leaves FormCreate.
    try {
        runStartupSteps();
    } catch (const std::exception& error) {
        showStartupStopped(error.what());
    }
}

void TMainform::showStartupStopped(const std::string& reason) {
    std::string advice = "\n\nKorvane has stopped starting up: the actuator and the camera are not "
                         "in use.";
    // settings_read_whole_ becomes true only after ReadIniFile returns, so a failure in that read
    // or any earlier step adds the warning that settings will not be stored.
    if (!settings_read_whole_) {
        advice += " Settings changed now are not stored, and Korvane.ini is left as it is.";
    }
    advice += " Mend or replace the file named above and start Korvane again; "
              "the power button (bottom left) then \"Shutdown\" ends the program.";
    // The console first: the message box waits for the operator.
    devices_.shell.reportToConsole(reason);
    // The advice starts with two line breaks, so the reason stands on its own first line in the
    // box.
    devices_.dialogs.showMessage(MessageKind::Error, reason + advice);
    Label4->setText(QStringLiteral("Start-up stopped: ") + QString::fromStdString(reason));
    Label4->adjustSize();
    Label4->show();
    // The start-up progress bar is hidden, as no further step will move it.
    progbar7->hide();
}

void TMainform::runStartupSteps() {
    state_.ZTgraph = false;
    zoom_track_->showPoint(std::nullopt);
    state_.FocusActive = false;
    state_.Shape = 0;
    state_.IOWaarden.MODLong = true;
    devices_.serial.close();
    // The taskbar is hidden only when the primary screen is exactly 1024 pixels wide; FormClose
    // shows it again whatever the width.
    if (const QScreen* screen = QGuiApplication::primaryScreen();
        screen != nullptr && screen->geometry().width() == 1024) {
        devices_.shell.setTaskbarVisible(false);
    }
    state_.IOWaarden.CameraActive = false;
    state_.EindsstandBereikt = false;
    progbar7->setValue(0);
    state_.AntiDender = 0;

    state_.ChangeGraphGain = false;
    state_.SetupSettings.ServiceMode = false;
    state_.SetupSettings.SetRef = false;
    state_.SetupSettings.BFOEnabled = true;
    focus_scale_->showFocalLength(QString::number(state_.Meting.FocalLenght, 'f', 1) +
                                  QStringLiteral(" mm"));
    state_.Meting.FocusPosRuw = 10;
    state_.Meting.FocusPosFine = 2000;
    state_.FullScreen = false;
    state_.SetupSettings.SearchZoomTrack = false;
    state_.Capturestarted = false;
    state_.FocusAtPreset = false;
    // Clears the first two entries of every measured sample and every error slot before anything
    // is read, so ShowError starts from no errors.
    for (auto& sample : state_.MeetWaarden) {
        sample[0] = 0;
        sample[1] = 0;
    }
    for (auto& slot : state_.ErrorArray) {
        slot = 0;
    }

    ResetZoomTrack(state_);
    ResetPresetMemory(state_);
    state_.Dir = QDir::currentPath().toStdString();
    // Runs before any stored file is read: in the working folder for the settings file, its
    // damaged copy, the distance table, its backup and the drive-play file, and in the lens memory
    // folder for every file with the lens memory extension.
    RemoveStaleTemporaries(state_.Dir,
                           {SettingsFileName, std::string(SettingsFileName) + DamagedCopySuffix,
                            DistanceTableFileName, DistanceTableBackupFileName, DrivePlayFileName});
    RemoveStaleTemporaries(StationPath(state_.Dir, LensMemoryFolderName),
                           {std::string("*") + LensMemoryFileExtension});
    ReadLocFile(state_);
    ReadIniFile();
    // From here on a failure no longer adds the warning about unstored settings.
    settings_read_whole_ = true;
    readDrivePlay();
    readCameraOptics();
    openServiceRecord();
    state_.CurrentWaarde = 1;
    MODDistance(state_);
    applyStoredLanguage();
    preset_screen_->showUnit();
    // Shape is 0 for a square measure area (MSx equal to MSy) and 1 otherwise; MeasureTools uses
    // Shape 1 to make MSy half of MSx.
    state_.Shape = state_.SetupSettings.MSx == state_.SetupSettings.MSy ? 0 : 1;
    // A stored bank outside 0 to PresetBanks - 1 chooses no bank.
    if (state_.SetupSettings.MemBank >= 0 && state_.SetupSettings.MemBank < PresetBanks) {
        preset_screen_->chooseBank(state_.SetupSettings.MemBank);
    }
    measure_tools_->showMeasureSize();
    graph_tools_->showTopLine();
    focus_menu_->showSettings();
    focus_scale_->showShimSignage();
    camera_tools_->showFit();
    measure_tools_->CHSwitch();
    information_->showBackFocusReference(state_.SetupSettings.FbRefference);

    QImage picture = startupPicture();
    // The stored measure area is checked at the scale the camera's frames will have, so that a
    // large area keeps its place instead of being pushed about by the start-up picture's scale.
    const CropMargins crop =
        CropMarginsOf(state_.SetupSettings.MeetZoomFactor, state_.SetupSettings);
    // Scale from display pixels to the cropped capture frame, for example a 1280-wide capture with
    // ZoomX 160 over a 640-wide display gives (1280 - 320) / 640 = 1.5; CheckArea then checks the
    // stored area at this scale.
    state_.SetupSettings.ScaleImageX = (CapWidth - 2.0 * crop.ZoomX) / DisplayWidth;
    state_.SetupSettings.ScaleImageY = (CapHeight - 2.0 * crop.ZoomY) / DisplayHeight;
    CheckArea(state_, state_.MeasureAreaX, state_.MeasureAreaY);
    measure_tools_->showZoom();
    camera_tools_->showGain();
    graph_tools_->showGraphGain();
    {
        QPainter painter(&picture);
        QFont font(QStringLiteral("Tahoma"));
        font.setPointSize(9);
        font.setStyleHint(QFont::SansSerif);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(10, 460 + painter.fontMetrics().ascent(),
                         QString::fromLatin1(VersionText));
    }
    // The picture is handed over only after the version text is on it.
    Image1->setImage(std::move(picture));
    BarGraphDraw(state_.SetupSettings.BarGraph);
    focus_scale_->DrawFocusAxis();
    devices_.capture.clearEffects();

    // The port is opened before timer 1 starts, so the camera search runs after the actuator side
    // is under way.
    discoverAndOpenPort();
    timers_[1]->start();
    ShowError();
}

// Timer 1 stops itself, so the camera search runs once per start. The prefix test picks the last
// device whose name starts with UI, later matches replacing earlier ones; with none the list shows
// the first name, the camera error slot is set to 1 and no camera is started.
void TMainform::Timer1Timer() {
    timers_[1]->stop();
    int camera_index = -1;
    const auto names = devices_.capture.deviceNames();
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i].rfind("UI", 0) == 0) {
            camera_index = static_cast<int>(i);
        }
    }
    information_->showCameraNames(names, camera_index >= 0 ? camera_index : 0);
    if (camera_index >= 0) {
        state_.ErrorArray[CameraErrorSlot] = 0;
        state_.IOWaarden.CameraPresent = true;
        StartCamera();
    } else {
        state_.ErrorArray[CameraErrorSlot] = 1;
        state_.IOWaarden.CameraPresent = false;
    }
    // Timer 4 starts whether or not a camera was found.
    timers_[4]->start();
    ShowError();
}

void TMainform::FormClose() {
    // A second call returns at once, so the shutdown steps never run twice.
    if (closed_) {
        return;
    }
    closed_ = true;
    // A track still open is kept as the bar's closing would keep it; the store finishes it.
    zoom_track_->endTrack(true);
    actuator_.ActuatorStop();
    // The capture is stopped only when it reports that it is working.
    if (devices_.capture.isWorking()) {
        devices_.capture.stop();
    }
    devices_.shell.setTaskbarVisible(true);
    devices_.serial.close();
    // Timers never created stay null and are skipped.
    for (QTimer* timer : timers_) {
        if (timer != nullptr) {
            timer->stop();
        }
    }
    reconnect_timer_.stop();
}

} // namespace korvane
