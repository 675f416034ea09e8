#include "app/mainform.h"

#include "actuator/reply_framer.h"
#include "actuator/reply_parser.h"
#include "actuator/wire_format.h"
#include "app/information_screen.h"
#include "app/notice_line.h"
#include "app/through_focus_view.h"
#include "platform/bar_indicator.h"
#include "platform/port_names.h"
#include "storage/camera_optics_file.h"
#include "storage/drive_play_file.h"
#include "storage/station_file_error.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>

#include <algorithm>
#include <cmath>

namespace korvane {

namespace {

// How long a port found at start-up gets to answer a status poll. The controller answers within
// a few milliseconds; a USB adapter's latency timer adds up to 16.
constexpr int port_probe_timeout_ms = 250;

// Whether the text holds a whole status reply with a position or an input value.
bool holdsStatusReply(std::string_view received) {
    bool found = false;
    ReplyFramer framer;
    framer.feed(received, [&found](std::string_view reply) {
        const ReplyFields fields = ScanReplyFields(clean(TrimReply(reply)));
        found = found || ParseReplyInteger(fields.position) || ParseReplyInteger(fields.input);
    });
    return found;
}

} // namespace

std::optional<std::string> TMainform::answeringPort(const std::vector<std::string>& names) {
    const std::string poll(1, CommandPoll);
    for (const std::string& name : PortCandidatesInOrder(names)) {
        const auto received =
            devices_.serial.exchange(name, poll + '\r', port_probe_timeout_ms, holdsStatusReply);
        if (received && holdsStatusReply(*received)) {
            return name;
        }
    }
    return std::nullopt;
}

void TMainform::discoverAndOpenPort() {
    const auto names = devices_.serial.portNames();
    information_->showPortNames(names);
    state_.FocusMouseDown = false;
    // The highest-numbered port, unless the ports found are asked and one of them answers: a
    // motherboard port can outnumber the USB adapter that the controller hangs on.
    const std::string* highest = nullptr;
    for (const auto& name : names) {
        if (const auto number = portNumberOf(name);
            number && (highest == nullptr || *number >= *portNumberOf(*highest))) {
            highest = &name;
        }
    }
    std::optional<std::string> chosen;
    if (devices_.serial.discoversPorts() && names.size() > 1) {
        chosen = answeringPort(names);
    }
    if (!chosen && highest != nullptr) {
        chosen = *highest;
    }
    // A port given by a name without a number is still the operator's choice.
    if (!chosen && !names.empty()) {
        chosen = names.front();
    }
    if (chosen) {
        devices_.serial.selectPort(*chosen);
    }

    state_.IOWaarden.ActuatorPresent = devices_.serial.open();
    if (!state_.IOWaarden.ActuatorPresent) {
        state_.ErrorArray[ActuatorErrorSlot] = 1;
        timers_[5]->stop();
        devices_.shell.reportToConsole("the actuator's serial port cannot be opened: " +
                                       devices_.serial.lastError());
        return;
    }
    actuator_.StartHoming();
    timers_[5]->start();
}

void TMainform::linkLost() {
    through_focus_->throughFocusDeviceLost(true);
    state_.IOWaarden.ActuatorPresent = false;
    state_.ErrorArray[ActuatorErrorSlot] = 1;
    actuator_.awaitReturn();
    // Homing steps and polls would talk to nobody.
    timers_[5]->stop();
    timers_[8]->stop();
    timers_[9]->stop();
    ShowError();
    reconnect_timer_.start();
}

void TMainform::tryReconnect() {
    // Whatever was opened last time never answered: it is not our controller, leave it alone.
    devices_.serial.close();
    if (!devices_.serial.open()) {
        return;
    }
    // Only a status poll until the device has answered like our controller; the reply then
    // brings the actuator back (controllerReturned).
    actuator_.Timer5Timer();
}

void TMainform::controllerSilent() {
    through_focus_->throughFocusDeviceLost(true);
    state_.IOWaarden.ActuatorPresent = false;
    state_.ErrorArray[ActuatorErrorSlot] = 1;
    timers_[8]->stop();
    timers_[9]->stop();
    ShowError();
}

void TMainform::controllerReturned() {
    reconnect_timer_.stop();
    state_.IOWaarden.ActuatorPresent = true;
    state_.ErrorArray[ActuatorErrorSlot] = 0;
    ShowError();
    // It may have been switched off meanwhile, so its zero is not trusted: home again.
    rehoming_ = true;
    showInitializing();
    actuator_.StartHoming();
    timers_[5]->start();
}

void TMainform::referenceLost() {
    through_focus_->throughFocusDeviceLost(true);
    const std::string warning = messageText("ReferenceLost");
    devices_.shell.reportToConsole(warning);
    showNotice(warning, WarningNoticeMs);
    rehoming_ = true;
    showInitializing();
}

void TMainform::showNotice(const std::string& text, int duration_ms) {
    notice_line_->showNotice(QString::fromStdString(text), duration_ms);
}

void TMainform::playMeasured(std::optional<double> play_counts) {
    if (!play_counts) {
        devices_.dialogs.showMessage(MessageKind::Error, messageText("DrivePlayNotMeasured"));
        return;
    }
    // A sweep back that peaks a little short of the other is play too small to measure.
    state_.DrivePlayCounts = std::max(0, static_cast<int>(std::lround(*play_counts)));
    information_->showDrivePlay();
    runAction([this] {
        WriteDrivePlayFile(state_.Dir, *state_.DrivePlayCounts);
        showFileWritten(StationPath(state_.Dir, DrivePlayFileName));
    });
}

void TMainform::readDrivePlay() {
    try {
        state_.DrivePlayCounts = ReadDrivePlayFile(state_.Dir);
    } catch (const StationFileError& error) {
        state_.DrivePlayCounts.reset();
        tellDamagedFile("DrivePlayFileDamaged", error.what());
    }
}

void TMainform::readCameraOptics() {
    try {
        state_.Optics = ReadCameraOpticsFile(state_.Dir);
    } catch (const StationFileError& error) {
        state_.Optics = {};
        tellDamagedFile("CameraOpticsFileDamaged", error.what());
    }
}

void TMainform::tellDamagedFile(const char* message_key, const std::string& error) {
    showNotice(QString::fromStdString(messageText(message_key))
                   .arg(QString::fromStdString(error))
                   .toStdString(),
               WarningNoticeMs);
}

void TMainform::showFileWritten(const std::string& path) {
    showNotice(QString::fromStdString(messageText("FileWritten"))
                   .arg(QDir::toNativeSeparators(QString::fromStdString(path)))
                   .toStdString(),
               ConfirmationNoticeMs);
}

void TMainform::showInitializing() {
    Label4->setText(translator_.caption("Label4"));
    Label4->adjustSize();
    Label4->show();
    if (Panel4->isVisible()) {
        progbar7->setValue(0);
        progbar7->show();
    }
    timers_[4]->start();
}

} // namespace korvane
