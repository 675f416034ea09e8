#pragma once

#include "common/korvane_state.h"
#include "display/through_focus_plot.h"
#include "focus/auto_focus.h"
#include "focus/through_focus_record.h"
#include "platform/frame.h"
#include "video/measurement.h"

#include <chrono>
#include <functional>
#include <optional>

class QGroupBox;
class QProgressBar;
class QPushButton;
class QWidget;

namespace korvane {

class ActuatorLink;
class Dialogs;
class PaintBox;
class ScreenHost;

// What the through-focus view asks of the window it stands in.
struct ThroughFocusHooks {
    // Whether a move must be refused now; `tell` names a missing actuator in a message box.
    std::function<bool(bool tell)> moves_refused;
    // The focus scale follows a target that auto focus moved.
    std::function<void()> show_target_moved;
    // The graph area drawn again: the view when shown, the contrast graph when not.
    std::function<void()> draw_graph;
    // The record was cleared by the operator.
    std::function<void()> record_cleared;
    // A run that measured the drive's play ended focused: the play in actuator counts, none
    // when the sweep back found no peak.
    std::function<void(std::optional<double> play_counts)> play_measured;
    // A run of the auto-focus button has ended, however it ended; a focus-scale check's runs and
    // a measurement of the play are not told here.
    std::function<void(const AutoFocus& run)> auto_focus_ended;
};

// The through-focus plot's texts in the active language, under `title`.
ThroughFocusWords ThroughFocusViewWords(const ScreenHost& host, const QString& title);

// Who runs auto focus besides its button: the button is ignored while `busy` says so, and each
// run's end is told to `run_ended`, with the best focus when one was found.
struct AutoFocusUser {
    std::function<bool()> busy;
    std::function<void(std::optional<double> peak_counts, bool stopped)> run_ended;
};

// The through-focus record the window keeps while the target moves, its view in the graph area
// (`PaintBox1`) with the clear and stop buttons, the choice of where auto focus lands and the
// progress bar, and the auto-focus run.
class ThroughFocusView {
  public:
    // Builds the view's controls over the graph area, hidden, and wires them and the focus
    // menu's `ThroughFocusButton` and `AutoFocusButton`.
    ThroughFocusView(QWidget& window, KorvaneState& state, ActuatorLink& actuator, Dialogs& dialogs,
                     ScreenHost& host, ThroughFocusHooks hooks);

    void ThroughFocusButtonClick(); // focus menu: the view on and off
    void AutoFocusButtonClick();    // focus menu: auto focus around where the carriage is
    void ThroughFocusClearClick();  // clears the record and the last run's sweep
    // Ends a running auto focus, as the stop button, St1 and Shift+F10 do.
    void stopAutoFocus();
    bool autoFocusRunning() const;
    bool throughFocusShown() const;
    // The points taken while the target moved, each at the carriage's place as a move toward
    // infinity names it.
    const ThroughFocusRecord& record() const { return record_; }
    // Where the last reply put the carriage, as the record names it; none while the place means
    // nothing (no homed controller answering).
    std::optional<int> recordPlace() const;
    // Starts auto focus around a target location, measuring the drive's play as well when
    // asked; false when it cannot start (told why).
    bool startAutoFocus(int around_target_counts, bool measure_play = false);
    // Auto focus where the carriage stands, with the drive's play measured.
    void measurePlay();
    void setAutoFocusUser(AutoFocusUser user);

    // A status reply, received now, and a measured picture, received from the camera when
    // `received` says, for the record and auto focus.
    void throughFocusReply();
    // The picture's plain contrasts are in Meting; a running auto focus measures each axis's own
    // in the measure area.
    void throughFocusMeasured(const FrameView& frame, const MeasureArea& area);
    void throughFocusDeviceLost(bool actuator);
    // Draws the view into the graph area when it is shown; false when not.
    bool drawThroughFocusView();

  private:
    // Shows auto focus's progress and, once it has ended, its outcome.
    void autoFocusStepped();

    QWidget& window_;
    KorvaneState& state_;
    ActuatorLink& actuator_;
    Dialogs& dialogs_;
    ScreenHost& host_;
    ThroughFocusHooks hooks_;
    AutoFocusUser user_;
    ThroughFocusRecord record_;
    AutoFocus auto_focus_;
    bool shown_ = false;
    // The view shows the last run's sweep and fits from its start until it is cleared.
    bool run_shown_ = false;
    bool run_reported_ = true; // the last run's end has been shown
    bool measuring_play_ = false;
    FocusLanding landing_ = FocusLanding::LeastConfusion; // as the operator chose
    int target_counts_ = 0;                               // where the last reply put the target
    int record_counts_ = 0; // and the carriage's place, as a move toward infinity names it
    bool have_position_ = false;
    PaintBox* PaintBox1 = nullptr;             // the graph area, lent by the window
    QPushButton* ThroughFocusClear = nullptr;  // clears the record
    QPushButton* AutoFocusStop = nullptr;      // stops a run
    QProgressBar* AutoFocusProgress = nullptr; // a run's share done
    QGroupBox* AutoFocusLanding = nullptr;     // where a run lands: midway H-V, H or V
};

} // namespace korvane
