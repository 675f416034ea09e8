#pragma once

#include "common/korvane_state.h"
#include "focus/focus_scale_check.h"

#include <cstddef>
#include <functional>
#include <optional>

class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QWidget;

namespace korvane {

class Dialogs;
class ScreenHost;
class ThroughFocusView;

// What the focus-scale check asks of the window it stands in.
struct ScaleCheckHooks {
    // Whether a move must be refused now; `tell` names a missing actuator in a message box.
    std::function<bool(bool tell)> moves_refused;
    // The preset screen's unit: 0 for the metric list of the distance table, 1 for feet.
    std::function<int()> unit_scale;
    // The check has ended: every mark was tried, or it was stopped or cancelled before.
    std::function<void(bool all_marks_tried)> check_ended;
};

// The guided check of the focus scale: for each mark of the preset screen's bank and unit, the
// technician sets the lens's ring to it and auto focus finds where the lens focuses. Its table
// stands over the graph area (`ScaleCheckPanel`); the rows and the result live in the state
// (`ScaleCheck`), where the report reads them.
class ScaleCheckView {
  public:
    // Builds the panel over the graph area, hidden, and wires its buttons and the preset
    // screen's `ScaleCheckButton`. Each mark is focused by `through_focus`'s auto focus.
    ScaleCheckView(QWidget& window, KorvaneState& state, Dialogs& dialogs, ScreenHost& host,
                   ThroughFocusView& through_focus, ScaleCheckHooks hooks);

    void ScaleCheckButtonClick(); // preset screen: the table on and off
    void ScaleCheckStartClick();  // starts the check at the first mark
    void stopScaleCheck();        // ends the check, a running auto focus too
    bool scaleCheckShown() const;
    bool scaleCheckRunning() const;
    // Fills the table, in the active language.
    void showScaleCheckTable();

  private:
    // Asks for the ring on the next mark and focuses it; ends the check after the last.
    void askNextScaleMark();
    // An auto-focus run has ended; `peak_counts` is its best focus when it found one.
    void scaleCheckRunEnded(std::optional<double> peak_counts, bool stopped);
    // Where a lens is sharp when the target stands at a target location, as the focus scale
    // shows it: the bench's distance, or with the collimator lens the distance the collimator
    // presets of the check's unit give.
    MarkDistance markDistance(int scale) const;

    QWidget& window_;
    KorvaneState& state_;
    Dialogs& dialogs_;
    ScreenHost& host_;
    ThroughFocusView& through_focus_;
    ScaleCheckHooks hooks_;
    bool shown_ = false;
    bool running_ = false;
    bool awaiting_focus_ = false; // auto focus runs for the row `next_`
    // Started and not yet ended: a stop while the ring question is open ends the check once.
    bool open_ = false;
    std::size_t next_ = 0;
    QWidget* ScaleCheckPanel = nullptr;            // the check's view
    QLabel* title_ = nullptr;                      // its title
    QTableWidget* ScaleCheckTable = nullptr;       // mark, focused at, errors, verdict per row
    QLabel* tolerance_label_ = nullptr;            // names the tolerance
    QDoubleSpinBox* ScaleCheckTolerance = nullptr; // tolerance in depths of field
    QPushButton* ScaleCheckStart = nullptr;        // starts the check
    QPushButton* ScaleCheckStop = nullptr;         // stops it
};

} // namespace korvane
