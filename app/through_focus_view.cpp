/*
 * Keeps the through-focus record and runs auto focus for the window. Status replies give the
 * carriage's place, measured pictures add contrast points at that place, and both feed a running
 * AutoFocus, whose motion hooks set the target and command the actuator. After every reply,
 * picture, device loss or stop, autoFocusStepped updates the progress bar and reports a run's end
 * once: to the play and run hooks, in a deferred message box and to the auto-focus user.
 * drawThroughFocusView paints either the last run's sweep and fits or the hand-taken record into
 * PaintBox1.
 */
#include "app/through_focus_view.h"

#include "actuator/actuator_link.h"
#include "actuator/wire_format.h"
#include "app/control_factory.h"
#include "app/paint_box.h"
#include "app/screen_host.h"
#include "common/constants.h"
#include "common/focus_scale_geometry.h"
#include "platform/dialogs.h"
#include "video/axis_contrast.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPalette>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <cmath>
#include <utility>

namespace korvane {

namespace {

// Auto focus moves between its sweeps as fast as preset recall does: the wide search crosses
// the range it has swept at every turn.
constexpr int auto_focus_speed_code = 10;
constexpr int progress_steps = 100;

// Replies and pictures are paired on the steady clock's milliseconds.
double steadyMs(std::chrono::steady_clock::time_point at) {
    // Counted from the steady clock's epoch, so only differences between two values mean anything.
    return std::chrono::duration<double, std::milli>(at.time_since_epoch()).count();
}

// The message of a run that ended without focus; none for a stop the operator asked for.
const char* fitVerdictKey(FitVerdict verdict) {
    // NoClearPeak and Found, the cases with no more specific verdict, fall through to the
    // no-clear-peak text.
    switch (verdict) {
    case FitVerdict::TooFewPoints:
        return "FitTooFewPoints";
    case FitVerdict::PeakAtEdge:
        return "FitPeakAtEdge";
    case FitVerdict::PoorFit:
        return "FitPoorFit";
    case FitVerdict::NoClearPeak:
    case FitVerdict::Found:
        break;
    }
    return "FitNoClearPeak";
}

// LeastConfusion and None both give the midway label.
const char* landingKey(FocusLandingUsed landing) {
    switch (landing) {
    case FocusLandingUsed::Horizontal:
        return "LandedH";
    case FocusLandingUsed::Vertical:
        return "LandedV";
    case FocusLandingUsed::Summed:
        return "LandedSummed";
    case FocusLandingUsed::LeastConfusion:
    case FocusLandingUsed::None:
        break;
    }
    return "LandedMidway";
}

// Running, Focused and Stopped give null, so no message box is shown for them.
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

// Each text is the host's message for its key, in the active language.
ThroughFocusWords ThroughFocusViewWords(const ScreenHost& host, const QString& title) {
    const auto word = [&host](const char* key) {
        return QString::fromStdString(host.messageText(key));
    };
    return {
        .title = title,
        .h_peak = word("ThroughFocusHPeak"),
        .v_peak = word("ThroughFocusVPeak"),
        .no_peak = word("ThroughFocusNoPeak"),
        .fit = word("ThroughFocusFit"),
        .astigmatism = word("ThroughFocusAstigmatism"),
        .empty = word("ThroughFocusEmpty"),
    };
}

// The goto takes only a speed code, so each motion hook writes its target to state_.TargetLocation
// first. Both moves then let the focus scale follow the target.
ThroughFocusView::ThroughFocusView(QWidget& window, KorvaneState& state, ActuatorLink& actuator,
                                   Dialogs& dialogs, ScreenHost& host, ThroughFocusHooks hooks)
    : window_(window), state_(state), actuator_(actuator), dialogs_(dialogs), host_(host),
      hooks_(std::move(hooks)), auto_focus_(AutoFocusHooks{
                                    .move_to =
                                        [this](int target_counts) {
                                            state_.TargetLocation = target_counts;
                                            actuator_.ActuatorGoto(auto_focus_speed_code);
                                            hooks_.show_target_moved();
                                        },
                                    .sweep_to =
                                        [this](int target_counts, double counts_per_s) {
                                            state_.TargetLocation = target_counts;
                                            actuator_.ActuatorGoto(SweepSpeedCode(counts_per_s));
                                            hooks_.show_target_moved();
                                        },
                                    .stop_motion = [this] { actuator_.ActuatorStop(); },
                                }) {
    // These two buttons are looked up in the whole window; the view's own buttons are looked up
    // inside the graph panel.
    connectClick(window, "ThroughFocusButton", [this] { ThroughFocusButtonClick(); });
    connectClick(window, "AutoFocusButton", [this] { AutoFocusButtonClick(); });

    // Below the view's texts and above the contrast read-outs, which stay in sight; shown with
    // the view.
    PaintBox1 = named<PaintBox>(window, "PaintBox1");
    QWidget* graph_panel = PaintBox1->parentWidget();
    // The buttons sit 4 px under the view's texts, and the 14-px progress bar sits 5 px under the
    // 41-px buttons.
    constexpr int buttons_top = ThroughFocusTextsBottomPx + 4;
    constexpr ControlDesign ViewButtons[] = {
        {"ThroughFocusClear",
         ControlKind::Button,
         {8, buttons_top, 41, 41},
         "Clear",
         Picture::ClearCurve},
        {"AutoFocusStop", ControlKind::Button, {62, buttons_top, 41, 41}, "Stop", Picture::Stop},
        {"AutoFocusLanding", ControlKind::Group, {112, buttons_top, 252, 44}, "Land at"},
    };
    AutoFocusProgress = new QProgressBar(graph_panel);
    AutoFocusProgress->setObjectName(QStringLiteral("AutoFocusProgress"));
    AutoFocusProgress->setRange(0, progress_steps);
    AutoFocusProgress->setGeometry(8, buttons_top + 41 + 5, 356, 14);
    // The controls must be built before the named lookups below can find them.
    buildControls(graph_panel, ViewButtons);
    ThroughFocusClear = named<QPushButton>(*graph_panel, "ThroughFocusClear");
    AutoFocusStop = named<QPushButton>(*graph_panel, "AutoFocusStop");
    connectClick(*graph_panel, "ThroughFocusClear", [this] { ThroughFocusClearClick(); });
    connectClick(*graph_panel, "AutoFocusStop", [this] { stopAutoFocus(); });
    // Where the next run lands on an astigmatic lens; the items in the order of FocusLanding.
    AutoFocusLanding = named<QGroupBox>(*graph_panel, "AutoFocusLanding");
    // Light on the graph area's black, as the view's texts; the items take the group's palette.
    QPalette light = AutoFocusLanding->palette();
    light.setColor(QPalette::WindowText, Qt::white);
    AutoFocusLanding->setPalette(light);
    auto* layout = new QHBoxLayout(AutoFocusLanding);
    layout->setContentsMargins(4, 0, 4, 0);
    constexpr std::pair<FocusLanding, const char*> landings[] = {
        {FocusLanding::LeastConfusion, "Midway H-V"},
        {FocusLanding::Horizontal, "H"},
        {FocusLanding::Vertical, "V"},
    };
    for (const auto& [landing, caption] : landings) {
        auto* item = new QRadioButton(QString::fromLatin1(caption), AutoFocusLanding);
        // Only the item matching landing_ starts checked: midway H-V, unless landing_ was changed
        // before this point.
        item->setChecked(landing == landing_);
        layout->addWidget(item);
        // The radio button is the connection's context, so the connection ends when that button is
        // destroyed.
        QObject::connect(item, &QRadioButton::clicked, item,
                         [this, landing] { landing_ = landing; });
    }
    // Raised above PaintBox1, their sibling in the graph panel, and hidden until the view is
    // shown.
    for (QWidget* widget :
         {static_cast<QWidget*>(AutoFocusProgress), static_cast<QWidget*>(ThroughFocusClear),
          static_cast<QWidget*>(AutoFocusStop), static_cast<QWidget*>(AutoFocusLanding)}) {
        widget->raise();
        widget->hide();
    }
}

void ThroughFocusView::setAutoFocusUser(AutoFocusUser user) {
    user_ = std::move(user);
}

bool ThroughFocusView::throughFocusShown() const {
    return shown_;
}

bool ThroughFocusView::autoFocusRunning() const {
    return auto_focus_.running();
}

void ThroughFocusView::ThroughFocusButtonClick() {
    // All four controls follow the view. The stop button is enabled only while a run is going,
    // even when the view is hidden.
    shown_ = !shown_;
    AutoFocusProgress->setVisible(shown_);
    ThroughFocusClear->setVisible(shown_);
    AutoFocusStop->setVisible(shown_);
    AutoFocusLanding->setVisible(shown_);
    AutoFocusStop->setEnabled(auto_focus_.running());
    hooks_.draw_graph();
}

void ThroughFocusView::ThroughFocusClearClick() {
    // Clearing run_shown_ makes the view show the empty record instead of the last run's sweep.
    record_.clear();
    run_shown_ = false;
    if (hooks_.record_cleared) {
        hooks_.record_cleared();
    }
    hooks_.draw_graph();
}

void ThroughFocusView::AutoFocusButtonClick() {
    // Unlike measurePlay, the button does nothing while the auto-focus user says it is busy.
    if (user_.busy && user_.busy()) {
        return;
    }
    // From where the carriage is, as the controller last reported it.
    startAutoFocus(ActuatorCountsOfTarget(state_.PreviousLocation));
}

void ThroughFocusView::measurePlay() {
    startAutoFocus(ActuatorCountsOfTarget(state_.PreviousLocation), true);
}

bool ThroughFocusView::startAutoFocus(int around_target_counts, bool measure_play) {
    // A running run is refused silently: moves_refused is not called, so it shows no message.
    // Otherwise moves_refused(true) explains its own refusal.
    if (auto_focus_.running() || hooks_.moves_refused(true)) {
        return false;
    }
    // A value of 1 in the camera's error slot blocks a run with a message.
    if (state_.ErrorArray[CameraErrorSlot] == 1) {
        dialogs_.showMessage(MessageKind::Error, host_.messageText("AutoFocusNoCamera"));
        return false;
    }
    // Toggles the view on so the run's sweep and progress are visible.
    if (!shown_) {
        ThroughFocusButtonClick();
    }
    // Clearing run_reported_ lets autoFocusStepped report this run's end exactly once.
    run_reported_ = false;
    run_shown_ = true;
    AutoFocusProgress->setValue(0);
    AutoFocusStop->setEnabled(true);
    AutoFocusPlan plan =
        PlanAutoFocus(around_target_counts, state_.Meting.FocalLenght, VideoFrameRate);
    // The plan's play and landing choices are replaced by this call's and the operator's.
    plan.measure_play = measure_play;
    plan.landing = landing_;
    measuring_play_ = measure_play;
    auto_focus_.start(plan);
    return true;
}

void ThroughFocusView::stopAutoFocus() {
    auto_focus_.stop();
    // Reports a run that the stop has ended. When no run was going, run_reported_ is already set
    // and only the progress bar is updated.
    autoFocusStepped();
}

void ThroughFocusView::throughFocusReply() {
    // The record takes the carriage's place as a move toward infinity names it, so that points
    // reached from either side agree (with the play measured).
    record_counts_ =
        ActuatorCountsOfTarget(state_.PreviousLocation + actuator_.playCorrectionCounts());
    target_counts_ = ActuatorCountsOfTarget(state_.PreviousLocation);
    have_position_ = true;
    auto_focus_.onPosition(target_counts_, steadyMs(actuator_.replyPolledAt()));
    autoFocusStepped();
}

std::optional<int> ThroughFocusView::recordPlace() const {
    // Only positions of a homed controller that answers mean a place on the stroke.
    if (have_position_ && state_.fase == HomingPhase::Homed && state_.IOWaarden.ActuatorPresent) {
        return record_counts_;
    }
    return std::nullopt;
}

void ThroughFocusView::throughFocusMeasured(const FrameView& frame, const MeasureArea& area) {
    if (const std::optional<int> place = recordPlace()) {
        // The record takes Meting's plain contrasts, and only while the carriage's place means
        // something.
        record_.add(*place, state_.Meting.ContrastH, state_.Meting.ContrastV);
    }
    if (auto_focus_.running()) {
        // Per-axis contrasts are measured in the area only while a run is going, and are timed by
        // the picture's arrival.
        const AxisContrasts axes = MeasureAxisContrasts(frame, area);
        auto_focus_.onMeasurement(axes.horizontal, axes.vertical, state_.Meting.ContrastH,
                                  state_.Meting.ContrastV, steadyMs(frame.received));
    }
    autoFocusStepped();
}

void ThroughFocusView::throughFocusDeviceLost(bool actuator) {
    if (actuator) {
        auto_focus_.actuatorLost();
    } else {
        auto_focus_.cameraLost();
    }
    autoFocusStepped();
}

void ThroughFocusView::autoFocusStepped() {
    AutoFocusProgress->setValue(
        static_cast<int>(std::lround(auto_focus_.progress() * progress_steps)));
    // Called on every reply, picture, stop and device loss; past the progress update it acts once
    // per run, when the run has ended.
    if (run_reported_ || auto_focus_.running()) {
        return;
    }
    // Marked before the hooks and messages below, so this run's end is not reported again.
    run_reported_ = true;
    AutoFocusStop->setEnabled(false);
    // The final move has already shown the target, its offset from the preset the lens's.
    const AutoFocusEnd end = auto_focus_.end();
    hooks_.draw_graph();
    // A peak is passed on only when the run ended focused, taken from the best fit.
    const std::optional<double> peak_counts =
        end == AutoFocusEnd::Focused
            ? std::optional<double>(auto_focus_.bestFit().peak_position_counts)
            : std::nullopt;
    const bool stopped = end == AutoFocusEnd::Stopped;
    if (measuring_play_ && end == AutoFocusEnd::Focused && hooks_.play_measured) {
        const std::optional<PlayMeasured> play = auto_focus_.measuredPlay();
        // An empty optional is passed when the run gives no measured play.
        hooks_.play_measured(play ? std::optional<double>(play->play_counts) : std::nullopt);
    }
    // Play measurements and runs made while the auto-focus user is busy, such as a focus-scale
    // check's runs, are not passed to auto_focus_ended.
    if (!measuring_play_ && !(user_.busy && user_.busy()) && hooks_.auto_focus_ended) {
        hooks_.auto_focus_ended(auto_focus_);
    }
    measuring_play_ = false;
    const auto tell_user = [this, peak_counts, stopped] {
        if (user_.run_ended) {
            user_.run_ended(peak_counts, stopped);
        }
    };
    if (const char* key = endMessageKey(end)) {
        // Shown after the event that ended the run has been handled, not inside it; a running
        // focus-scale check goes on once the message has been read, not under it.
        // No clear peak says why: what the fit the run needed found.
        QString text = QString::fromStdString(host_.messageText(key));
        if (end == AutoFocusEnd::NoClearPeak) {
            // The fit's reason fills the first placeholder of the no-clear-peak message.
            text = text.arg(
                QString::fromStdString(host_.messageText(fitVerdictKey(auto_focus_.failedFit()))));
        }
        // The text and tell_user are copied into the deferred call; with window_ as its context,
        // the call is dropped if the window is destroyed first.
        QTimer::singleShot(0, &window_, [this, text, tell_user] {
            dialogs_.showMessage(MessageKind::Error, text.toStdString());
            tell_user();
        });
    } else {
        tell_user();
    }
}

bool ThroughFocusView::drawThroughFocusView() {
    if (!shown_) {
        return false;
    }
    const AutoFocus& af = auto_focus_;
    const auto word = [this](const char* key) {
        return QString::fromStdString(host_.messageText(key));
    };
    // A run sweeps one way only; the record by hand is taken either way and says whether the
    // play was taken off its positions.
    const bool run = run_shown_ && !af.measured().empty();
    QString title = word("ThroughFocusTitle");
    if (!run) {
        // Without a run, the title says whether the play was taken off: the play in counts times
        // SpindleRes, to three decimals, or the unknown-play text.
        title += QLatin1Char(' ') +
                 (state_.DrivePlayCounts
                      ? word("ThroughFocusPlayTakenOff")
                            .arg(QString::number(
                                *state_.DrivePlayCounts * static_cast<double>(SpindleRes), 'f', 3))
                      : word("ThroughFocusPlayUnknown"));
    }
    const ThroughFocusWords words = ThroughFocusViewWords(host_, title);
    // A run shows its own sweep live and, once focused, the fits it focused by.
    const ThroughFocusRecord& shown = run ? af.measured() : record_;
    // Only a focused run shows auto focus's own fits and the landing it used. Any other view gets
    // fits of the shown record.
    const ThroughFocusFits fits =
        run && af.end() == AutoFocusEnd::Focused
            ? ThroughFocusFits{af.horizontalFit(), af.verticalFit(),
                               ThroughFocusLanding{af.bestFit(),
                                                   word(landingKey(af.landingUsed()))}}
            : FitThroughFocus(shown);
    // The plot is drawn at PaintBox1's present size.
    PaintBox1->setImage(DrawThroughFocusPlot(shown, fits, words, PaintBox1->size()));
    return true;
}

} // namespace korvane
