#include "app/mainform.h"

#include "app/paint_box.h"
#include "display/icons.h"
#include "platform/bar_indicator.h"

#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace korvane {

namespace {

constexpr int ProgressSteps = 250;

} // namespace

void TMainform::Timer2Timer() {
    BarGraphDraw(state_.SetupSettings.BarGraph);
    DrawFocusAxis();
    timers_[2]->stop();
}

void TMainform::Timer4Timer() {
    progbar7->setValue(std::min(progbar7->value() + 1, ProgressSteps));
    const IORecord& io = state_.IOWaarden;
    const bool actuator_ready = !io.ActuatorPresent || state_.EindsstandBereikt;
    const bool camera_ready = !io.CameraPresent || io.CameraActive;
    if (actuator_ready && camera_ready) {
        timers_[4]->stop();
        progbar7->hide();
        Label4->hide();
    }
}

void TMainform::Timer5Timer() {
    actuator_.Timer5Timer();
}

void TMainform::Timer6Timer() {
    timers_[6]->stop();
}

void TMainform::Timer7Timer() {
    state_.Alternate = !state_.Alternate;
}

void TMainform::Timer8Timer() {
    timers_[8]->stop();
    actuator_.Timer8Timer();
}

void TMainform::Timer9Timer() {
    timers_[9]->stop();
    actuator_.Timer9Timer();
}

void TMainform::VaComm1RxChar() {
    ++replies_received_;
    actuator_.VaComm1RxChar();
}

void TMainform::linkLost() {
    state_.IOWaarden.ActuatorPresent = false;
    state_.ErrorArray[ActuatorErrorSlot] = 1;
    // Homing steps would talk to nobody; a reconnect starts homing again if it was not done.
    timers_[8]->stop();
    timers_[9]->stop();
    ShowError();
    reconnect_timer_.start();
}

void TMainform::tryReconnect() {
    if (!devices_.serial.open()) {
        return;
    }
    reconnect_timer_.stop();
    state_.IOWaarden.ActuatorPresent = true;
    state_.ErrorArray[ActuatorErrorSlot] = 0;
    state_.AntiDender = 0;
    // A controller that was homed keeps its zero while only the cable was out.
    if (state_.fase != 3) {
        startHoming();
    }
    ShowError();
}

void TMainform::StartCamera() {
    if (!state_.IOWaarden.CameraPresent) {
        return;
    }
    devices_.capture.selectDevice(cbVideoInputDevice->currentText().toStdString());
    devices_.capture.setFrameRate(VideoFrameRate);
    devices_.capture.setFormat(std::string(VideoInputFormat));
    devices_.capture.start();
    state_.Capturestarted = true;
}

void TMainform::ShowError() {
    const QIcon glyph(QPixmap::fromImage(ImageList2(ErrorGlyphIndex)));
    const bool camera_missing = state_.ErrorArray[CameraErrorSlot] == 1;
    const bool actuator_missing = state_.ErrorArray[ActuatorErrorSlot] == 1;
    SpeedButton7->setIcon(camera_missing ? glyph : QIcon());
    SpeedButton8->setIcon(actuator_missing ? glyph : QIcon());
    SpeedButton12->setIcon(actuator_missing ? glyph : QIcon());
}

} // namespace korvane
