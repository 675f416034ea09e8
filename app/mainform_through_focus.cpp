#include "app/mainform.h"

#include "app/control_factory.h"
#include "app/focus_scale_area.h"
#include "app/paint_box.h"
#include "common/focus_scale_geometry.h"
#include "display/through_focus_plot.h"
#include "focus/auto_focus.h"
#include "focus/through_focus_record.h"

#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <cmath>

namespace korvane {

// The through-focus record the window keeps while the target moves, its view in the graph
// area, and the auto-focus run.
struct ThroughFocusSession {
    explicit ThroughFocusSession(AutoFocusHooks hooks) : auto_focus(std::move(hooks)) {}

    ThroughFocusRecord record;
    AutoFocus auto_focus;
    bool shown = false;
    // The view shows the last run's sweep and fits from its start until it is cleared.
    bool run_shown = false;
    bool run_reported = true; // the last run's end has been shown
    int target_counts = 0;    // where the last reply put the target
    bool have_position = false;
    QPushButton* clear_button = nullptr;
    QPushButton* stop_button = nullptr;
    QProgressBar* progress = nullptr;
};

namespace {

// Auto focus moves as fast as the step buttons do.
constexpr int auto_focus_speed_code = 9;
constexpr int progress_steps = 100;

void deleteSession(ThroughFocusSession* session) {
    delete session;
}

// The message of a run that ended without focus; none for a stop the operator asked for.
const char* endMessageKey(AutoFocusEnd end) {
    switch (end) {
    case AutoFocusEnd::NoClearPeak:
        return "AutoFocusNoPeak";
    case AutoFocusEnd::ActuatorLost:
        return "AutoFocusActuatorLost";
    case AutoFocusEnd::CarriageStuck:
        return "AutoFocusCarriageStuck";
    case AutoFocusEnd::CameraLost:
        return "AutoFocusCameraLost";
    case AutoFocusEnd::Running:
    case AutoFocusEnd::Focused:
    case AutoFocusEnd::Stopped:
        break;
    }
    return nullptr;
}

} // namespace

void TMainform::buildThroughFocusControls() {
    through_focus_ = {new ThroughFocusSession(AutoFocusHooks{
                          .move_to =
                              [this](int target_counts) {
                                  state_.TargetLocation = target_counts;
                                  actuator_.ActuatorGoto(auto_focus_speed_code);
                                  focus_scale_->showTargetMoved();
                              },
                          .stop_motion = [this] { actuator_.ActuatorStop(); },
                      }),
                      deleteSession};
    ThroughFocusSession& session = *through_focus_;
    connectClicks({
        {"ThroughFocusButton", &TMainform::ThroughFocusButtonClick},
        {"AutoFocusButton", &TMainform::AutoFocusButtonClick},
    });

    // Below the view's texts and above the contrast read-outs, which stay in sight; shown with
    // the view.
    QWidget* graph_panel = PaintBox1->parentWidget();
    constexpr int buttons_top = ThroughFocusTextsBottomPx + 4;
    constexpr ControlDesign ViewButtons[] = {
        {"ThroughFocusClear",
         ControlKind::Button,
         {8, buttons_top, 41, 41},
         "Clear",
         Picture::ClearCurve},
        {"AutoFocusStop", ControlKind::Button, {62, buttons_top, 41, 41}, "Stop", Picture::Stop},
    };
    session.progress = new QProgressBar(graph_panel);
    session.progress->setObjectName(QStringLiteral("AutoFocusProgress"));
    session.progress->setRange(0, progress_steps);
    session.progress->setGeometry(8, buttons_top + 41 + 5, 356, 14);
    buildControls(graph_panel, ViewButtons);
    session.clear_button = control<QPushButton>("ThroughFocusClear");
    session.stop_button = control<QPushButton>("AutoFocusStop");
    connectClicks({
        {"ThroughFocusClear", &TMainform::ThroughFocusClearClick},
        {"AutoFocusStop", &TMainform::stopAutoFocus},
    });
    for (QWidget* widget :
         {static_cast<QWidget*>(session.progress), static_cast<QWidget*>(session.clear_button),
          static_cast<QWidget*>(session.stop_button)}) {
        widget->raise();
        widget->hide();
    }
}

bool TMainform::throughFocusShown() const {
    return through_focus_ && through_focus_->shown;
}

bool TMainform::autoFocusRunning() const {
    return through_focus_ && through_focus_->auto_focus.running();
}

void TMainform::ThroughFocusButtonClick() {
    ThroughFocusSession& session = *through_focus_;
    session.shown = !session.shown;
    session.progress->setVisible(session.shown);
    session.clear_button->setVisible(session.shown);
    session.stop_button->setVisible(session.shown);
    session.stop_button->setEnabled(session.auto_focus.running());
    BarGraphDraw(state_.SetupSettings.BarGraph);
}

void TMainform::ThroughFocusClearClick() {
    through_focus_->record.clear();
    through_focus_->run_shown = false;
    BarGraphDraw(state_.SetupSettings.BarGraph);
}

void TMainform::AutoFocusButtonClick() {
    if (scaleCheckRunning()) {
        return;
    }
    // From where the carriage is, as the controller last reported it.
    startAutoFocus(ActuatorCountsOfTarget(state_.PreviousLocation));
}

bool TMainform::startAutoFocus(int around_target_counts) {
    ThroughFocusSession& session = *through_focus_;
    if (session.auto_focus.running() || focus_scale_->movesRefused(true)) {
        return false;
    }
    if (state_.ErrorArray[CameraErrorSlot] == 1) {
        devices_.dialogs.showMessage(MessageKind::Error, messageText("AutoFocusNoCamera"));
        return false;
    }
    if (!session.shown) {
        ThroughFocusButtonClick();
    }
    session.run_reported = false;
    session.run_shown = true;
    session.progress->setValue(0);
    session.stop_button->setEnabled(true);
    session.auto_focus.start(PlanAutoFocus(around_target_counts, state_.Meting.FocalLenght));
    return true;
}

void TMainform::stopAutoFocus() {
    if (!through_focus_) {
        return;
    }
    through_focus_->auto_focus.stop();
    autoFocusStepped();
}

void TMainform::throughFocusReply() {
    if (!through_focus_) {
        return;
    }
    ThroughFocusSession& session = *through_focus_;
    session.target_counts = ActuatorCountsOfTarget(state_.PreviousLocation);
    session.have_position = true;
    session.auto_focus.onPosition(session.target_counts);
    autoFocusStepped();
}

void TMainform::throughFocusMeasured() {
    if (!through_focus_) {
        return;
    }
    ThroughFocusSession& session = *through_focus_;
    // Only positions of a homed controller that answers mean a place on the stroke.
    if (session.have_position && state_.fase == HomingPhase::Homed &&
        state_.IOWaarden.ActuatorPresent) {
        session.record.add(session.target_counts, state_.Meting.ContrastH, state_.Meting.ContrastV);
    }
    session.auto_focus.onMeasurement(state_.Meting.ContrastH, state_.Meting.ContrastV);
    autoFocusStepped();
}

void TMainform::throughFocusDeviceLost(bool actuator) {
    if (!through_focus_) {
        return;
    }
    if (actuator) {
        through_focus_->auto_focus.actuatorLost();
    } else {
        through_focus_->auto_focus.cameraLost();
    }
    autoFocusStepped();
}

void TMainform::autoFocusStepped() {
    ThroughFocusSession& session = *through_focus_;
    session.progress->setValue(
        static_cast<int>(std::lround(session.auto_focus.progress() * progress_steps)));
    if (session.run_reported || session.auto_focus.running()) {
        return;
    }
    session.run_reported = true;
    session.stop_button->setEnabled(false);
    // The final move has already shown the target, its offset from the preset the lens's.
    const AutoFocusEnd end = session.auto_focus.end();
    BarGraphDraw(state_.SetupSettings.BarGraph);
    const std::optional<double> peak_counts =
        end == AutoFocusEnd::Focused
            ? std::optional<double>(session.auto_focus.bestFit().peak_position_counts)
            : std::nullopt;
    const bool stopped = end == AutoFocusEnd::Stopped;
    if (const char* key = endMessageKey(end)) {
        // Shown after the event that ended the run has been handled, not inside it; a running
        // focus-scale check goes on once the message has been read, not under it.
        QTimer::singleShot(0, this, [this, key, peak_counts, stopped] {
            devices_.dialogs.showMessage(MessageKind::Error, messageText(key));
            scaleCheckRunEnded(peak_counts, stopped);
        });
    } else {
        scaleCheckRunEnded(peak_counts, stopped);
    }
}

bool TMainform::drawThroughFocusView() {
    if (!throughFocusShown()) {
        return false;
    }
    const ThroughFocusSession& session = *through_focus_;
    const AutoFocus& af = session.auto_focus;
    const ThroughFocusWords words{
        .title = QString::fromStdString(messageText("ThroughFocusTitle")),
        .h_peak = QString::fromStdString(messageText("ThroughFocusHPeak")),
        .v_peak = QString::fromStdString(messageText("ThroughFocusVPeak")),
        .no_peak = QString::fromStdString(messageText("ThroughFocusNoPeak")),
        .fit = QString::fromStdString(messageText("ThroughFocusFit")),
        .astigmatism = QString::fromStdString(messageText("ThroughFocusAstigmatism")),
        .empty = QString::fromStdString(messageText("ThroughFocusEmpty")),
    };
    // A run shows its own sweep live and, once focused, the fits it focused by.
    const bool run = session.run_shown && !af.measured().empty();
    const ThroughFocusRecord& shown = run ? af.measured() : session.record;
    const ThroughFocusFits fits = run && af.end() == AutoFocusEnd::Focused
                                      ? ThroughFocusFits{af.horizontalFit(), af.verticalFit()}
                                      : FitThroughFocus(shown);
    PaintBox1->setImage(DrawThroughFocusPlot(shown, fits, words, PaintBox1->size()));
    return true;
}

} // namespace korvane
