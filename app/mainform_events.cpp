/*
 * Handles the main form's timer ticks, serial input, camera start and error glyphs. Most handlers
 * hand on to the actuator, the focus scale or the zoom track. Several stop their own timer, so
 * each start of that timer gives a single delayed call. Timer4 advances the start-up progress bar
 * until EndInit reports the end of initialisation, then hides the bar and applies a stored
 * de-squeeze.
 */
#include "app/mainform.h"

#include "app/camera_tools.h"
#include "app/focus_scale_area.h"
#include "app/information_screen.h"
#include "app/paint_box.h"
#include "app/zoom_track_screen.h"
#include "display/icons.h"
#include "platform/bar_indicator.h"
#include "video/initialisation_end.h"

#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace korvane {

namespace {

// Ceiling of the start-up progress bar: Timer4Timer adds one per tick and holds at this value if
// initialisation is still running.
constexpr int ProgressSteps = 250;

} // namespace

void TMainform::Timer2Timer() {
    BarGraphDraw(state_.SetupSettings.BarGraph);
    focus_scale_->DrawFocusAxis();
    // Stopping after the draw makes each start of this timer one delayed redraw.
    timers_[2]->stop();
}

void TMainform::Timer4Timer() {
    progbar7->setValue(std::min(progbar7->value() + 1, ProgressSteps));
    // After the controller came back, the progress stays until homing has run to its end.
    rehoming_ = rehoming_ && actuator_.homingInProgress();
    if (EndInit(state_.IOWaarden, state_.EindsstandBereikt && !rehoming_)) {
        timers_[4]->stop();
        progbar7->hide();
        Label4->hide();
        // Code 0 is skipped, leaving the picture as built.
        if (state_.SetupSettings.Squeeze != 0) {
            camera_tools_->AnaDeSqueze(state_.SetupSettings.Squeeze,
                                       state_.SetupSettings.SqueezeFit);
        }
    }
}

void TMainform::Timer5Timer() {
    actuator_.Timer5Timer();
}

void TMainform::Timer6Timer() {
    zoom_track_->showGraph();
    timers_[6]->stop();
}

void TMainform::Timer7Timer() {
    // Flips on every tick, so state_.Alternate toggles at this timer's interval.
    state_.Alternate = !state_.Alternate;
}

void TMainform::Timer8Timer() {
    // The timer is stopped before the actuator handler runs, so a restart inside that handler is
    // not undone.
    timers_[8]->stop();
    actuator_.Timer8Timer();
}

void TMainform::Timer9Timer() {
    timers_[9]->stop();
    actuator_.Timer9Timer();
}

void TMainform::VaComm1RxChar() {
    actuator_.VaComm1RxChar();
}

void TMainform::StartCamera() {
    if (!state_.IOWaarden.CameraPresent) {
        // Without a camera nothing is configured and Capturestarted keeps its value.
        return;
    }
    devices_.capture.selectDevice(information_->cameraName());
    devices_.capture.setFrameRate(VideoFrameRate);
    devices_.capture.setFormat(std::string(VideoInputFormat));
    devices_.capture.start();
    // Set only after start() returns; if start throws, it stays unset.
    state_.Capturestarted = true;
}

void TMainform::ShowError() {
    const QIcon glyph(QPixmap::fromImage(ImageList2(ErrorGlyphIndex)));
    // Only an entry of exactly 1 shows the glyph; any other value clears it.
    const bool camera_missing = state_.ErrorArray[CameraErrorSlot] == 1;
    const bool actuator_missing = state_.ErrorArray[ActuatorErrorSlot] == 1;
    SpeedButton7->setIcon(camera_missing ? glyph : QIcon());
    SpeedButton8->setIcon(actuator_missing ? glyph : QIcon());
    // The actuator error marks both SpeedButton8 and SpeedButton12.
    SpeedButton12->setIcon(actuator_missing ? glyph : QIcon());
}

} // namespace korvane
