/*
 * Drives the guided focus-scale check as a loop of event-loop turns. A start builds one row per
 * mark into the shared state, then `askNextScaleMark` asks for the ring and starts auto focus for
 * row `next_`. When the run ends, `scaleCheckRunEnded` enters the result and queues the next
 * question. The check ends when no question follows. `running_` says whether to go on,
 * `awaiting_focus_` whether a run belongs to the check, and `open_` makes `check_ended` fire once
 * per check. `showScaleCheckTable` rebuilds every cell from the state after each step.
 */
#include "app/scale_check_view.h"

#include "actuator/position_math.h"
#include "app/control_factory.h"
#include "app/graph_overlay.h"
#include "app/screen_host.h"
#include "app/through_focus_view.h"
#include "common/signed_fixed.h"
#include "focus/collimator_distances.h"
#include "focus/focus_scale_check.h"
#include "platform/dialogs.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <cmath>

namespace korvane {

namespace {

constexpr int table_columns = 5;

// A lens focused at infinity has an infinite distance and error in mm.
QString fixedOrInfinity(double value, int decimals) {
    // An infinite value prints as "∞"; any other value prints with the given number of decimals.
    return std::isinf(value) ? QStringLiteral("∞") : QString::number(value, 'f', decimals);
}

QString signedFixed(double value, int decimals) {
    return QString::fromStdString(SignedFixed(value, decimals));
}

} // namespace

ScaleCheckView::ScaleCheckView(QWidget& window, KorvaneState& state, Dialogs& dialogs,
                               ScreenHost& host, ThroughFocusView& through_focus,
                               ScaleCheckHooks hooks)
    : window_(window), state_(state), dialogs_(dialogs), host_(host), through_focus_(through_focus),
      hooks_(std::move(hooks)) {
    connectClick(window, "ScaleCheckButton", [this] { ScaleCheckButtonClick(); });
    // Auto focus reports itself busy while this check runs, and hands the end of every run to
    // `scaleCheckRunEnded`, which ignores runs it did not start.
    through_focus_.setAutoFocusUser(AutoFocusUser{
        .busy = [this] { return running_; },
        .run_ended = [this](std::optional<double> peak_counts,
                            bool stopped) { scaleCheckRunEnded(peak_counts, stopped); },
    });

    // Over the graph area, above the auto-focus progress bar and its stop button, which stay
    // in sight while a mark is being focused.
    const GraphOverlay overlay =
        MakeGraphOverlay(window, "ScaleCheckPanel", 464, "ScaleCheckTable", table_columns, 330);
    ScaleCheckPanel = overlay.panel;
    title_ = overlay.title;
    ScaleCheckTable = overlay.table;

    tolerance_label_ = new QLabel(ScaleCheckPanel);
    tolerance_label_->setGeometry(6, 366, 230, 30);
    ScaleCheckTolerance = new QDoubleSpinBox(ScaleCheckPanel);
    ScaleCheckTolerance->setObjectName(QStringLiteral("ScaleCheckTolerance"));
    ScaleCheckTolerance->setGeometry(240, 362, 120, 36);
    ScaleCheckTolerance->setRange(0.05, 5.0);
    ScaleCheckTolerance->setSingleStep(0.05);
    ScaleCheckTolerance->setDecimals(2);
    // The tolerance is read once at start and locked while the check runs, so every row is judged
    // against the same value.
    ScaleCheckTolerance->setValue(DefaultScaleToleranceDof);

    constexpr ControlDesign Buttons[] = {
        {"ScaleCheckStart", ControlKind::Button, {6, 410, 90, 41}, "Start", Picture::None},
        {"ScaleCheckStop", ControlKind::Button, {104, 410, 90, 41}, "Stop", Picture::Stop},
    };
    buildControls(ScaleCheckPanel, Buttons);
    ScaleCheckStart = named<QPushButton>(*ScaleCheckPanel, "ScaleCheckStart");
    ScaleCheckStop = named<QPushButton>(*ScaleCheckPanel, "ScaleCheckStop");
    ScaleCheckStop->setEnabled(false);
    connectClick(*ScaleCheckPanel, "ScaleCheckStart", [this] { ScaleCheckStartClick(); });
    connectClick(*ScaleCheckPanel, "ScaleCheckStop", [this] { stopScaleCheck(); });
}

MarkDistance ScaleCheckView::markDistance(int scale) const {
    // The collimator table is built once, for the given unit, and is then captured by value. A row
    // on the collimator lens takes its distance from it when the table is usable. Any other row
    // uses the bench's distance plus `FocusDistanceOffsetMm`.
    return [this, collimator = CollimatorDistances(state_.Afstandtabel, scale,
                                                   state_.SetupSettings.BFAfstand)](
               int counts, bool collimator_lens) {
        if (collimator_lens && collimator.usable()) {
            return *collimator.distanceMm(counts);
        }
        return CalcTargetToDistance(state_, counts) + static_cast<double>(FocusDistanceOffsetMm);
    };
}

bool ScaleCheckView::scaleCheckShown() const {
    return shown_;
}

bool ScaleCheckView::scaleCheckRunning() const {
    return running_;
}

void ScaleCheckView::ScaleCheckButtonClick() {
    // Each click flips visibility; on showing, the table is refilled and raised above the other
    // overlays.
    shown_ = !shown_;
    if (shown_) {
        showScaleCheckTable();
        ScaleCheckPanel->raise();
    }
    ScaleCheckPanel->setVisible(shown_);
}

void ScaleCheckView::ScaleCheckStartClick() {
    // `moves_refused(true)` also tells the technician why, in a message box.
    if (running_ || through_focus_.autoFocusRunning() || hooks_.moves_refused(true)) {
        return;
    }
    ScaleCheckResult check;
    check.bank = state_.SetupSettings.MemBank;
    check.scale = hooks_.unit_scale();
    check.focal_length_mm = state_.Meting.FocalLenght;
    check.tolerance_dof = ScaleCheckTolerance->value();
    // One row per mark of the bank and unit, each with its mark counts and collimator-lens flag.
    check.rows =
        ScaleCheckMarks(state_.Afstandtabel, check.bank, check.scale, markDistance(check.scale));
    if (check.rows.empty()) {
        dialogs_.showMessage(MessageKind::Error, host_.messageText("ScaleCheckNoMarks"));
        return;
    }
    // A check is kept under the lens's serial number: without one the lens's history never
    // finds it. The serial is forgotten at a restart, so this is met after every start.
    if (!state_.LensSerialNumber &&
        dialogs_.showMessage(MessageKind::ConfirmOkCancel,
                             host_.messageText("ScaleCheckNoSerial")) != MessageAnswer::Ok) {
        return;
    }
    // Kept in the state before the first question, so the table and the report read the rows being
    // filled.
    state_.ScaleCheck = std::move(check);
    running_ = true;
    open_ = true;
    next_ = 0;
    ScaleCheckStart->setEnabled(false);
    ScaleCheckStop->setEnabled(true);
    ScaleCheckTolerance->setEnabled(false);
    showScaleCheckTable();
    askNextScaleMark();
}

void ScaleCheckView::askNextScaleMark() {
    std::vector<ScaleCheckRow>& rows = state_.ScaleCheck.rows;
    // Not running, or past the last row: the code falls through to end the check.
    if (running_ && next_ < rows.size()) {
        const ScaleCheckRow& row = rows[next_];
        // The preset's position is reached only with the collimator lens as it was stored.
        const bool lens = state_.IOWaarden.CollimatorLens;
        if (row.collimator_lens && !lens) {
            // The warning only asks the technician to change the lens; the question that follows
            // still goes ahead either way.
            dialogs_.showMessage(MessageKind::ConfirmOk, host_.messageText("IDS_38"));
        } else if (!row.collimator_lens && lens) {
            dialogs_.showMessage(MessageKind::ConfirmOk, host_.messageText("IDS_39"));
        }
        const QString question = QString::fromStdString(host_.messageText("ScaleCheckSetRing"))
                                     .arg(QString::fromStdString(rows[next_].mark));
        // The message box runs the event loop: the check may have been stopped meanwhile.
        if (dialogs_.showMessage(MessageKind::ConfirmOkCancel, question.toStdString()) ==
                MessageAnswer::Ok &&
            running_ && through_focus_.startAutoFocus(rows[next_].mark_counts)) {
            awaiting_focus_ = true;
            return;
        }
    }
    // True only when every row got a run. With 4 rows, the fourth run sets `next_` to 4, so the
    // value is true; a stop after two leaves 2 < 4.
    const bool all_marks_tried = next_ >= rows.size();
    running_ = false;
    awaiting_focus_ = false;
    // A stop while the ring question is open ends the check at once, then ends it again when the
    // box returns; `open_` lets the hook see only the first end.
    if (open_ && hooks_.check_ended) {
        hooks_.check_ended(all_marks_tried);
    }
    open_ = false;
    ScaleCheckStart->setEnabled(true);
    ScaleCheckStop->setEnabled(false);
    ScaleCheckTolerance->setEnabled(true);
    showScaleCheckTable();
}

void ScaleCheckView::scaleCheckRunEnded(std::optional<double> peak_counts, bool stopped) {
    // Only a run this check started is entered; other auto-focus runs pass by.
    if (!awaiting_focus_) {
        return;
    }
    awaiting_focus_ = false;
    ScaleCheckResult& check = state_.ScaleCheck;
    // Fills row `next_` from the peak, which may be empty when no focus was found.
    EnterScaleMeasurement(check.rows[next_], peak_counts, markDistance(check.scale),
                          check.focal_length_mm, check.tolerance_dof);
    ++next_;
    // A stopped run ends the check: the queued question then finds `running_` false and ends it.
    if (stopped) {
        running_ = false;
    }
    showScaleCheckTable();
    // The next question comes after the event that ended the run, and after its message.
    QTimer::singleShot(0, &window_, [this] { askNextScaleMark(); });
}

void ScaleCheckView::stopScaleCheck() {
    if (!running_) {
        return;
    }
    // While a run is out, its end arrives through `scaleCheckRunEnded` and closes the check there;
    // otherwise the check is closed here at once.
    running_ = false;
    if (awaiting_focus_) {
        through_focus_.stopAutoFocus();
    } else {
        askNextScaleMark();
    }
}

// Sets every text again each call, so a change of language shows at the next refresh.
void ScaleCheckView::showScaleCheckTable() {
    const auto word = [this](const char* key) {
        return QString::fromStdString(host_.messageText(key));
    };
    title_->setText(word("ScaleCheckTitle"));
    tolerance_label_->setText(word("ScaleCheckTolerance"));
    ScaleCheckTable->setHorizontalHeaderLabels(
        {word("ScaleCheckMark"), word("ScaleCheckMeasured"), word("ScaleCheckErrorMm"),
         word("ScaleCheckErrorDof"), word("ScaleCheckVerdict")});
    const std::vector<ScaleCheckRow>& rows = state_.ScaleCheck.rows;
    // Resizes to the row count; every cell is then given a new item.
    ScaleCheckTable->setRowCount(static_cast<int>(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ScaleCheckRow& row = rows[i];
        const bool measured = row.verdict != ScaleVerdict::NotMeasured;
        const QString verdict = row.verdict == ScaleVerdict::Within ? word("ScaleCheckWithin")
                                : row.verdict == ScaleVerdict::Outside
                                    ? word("ScaleCheckOutside")
                                    : word("ScaleCheckNotMeasured");
        const QString cells[table_columns] = {
            QString::fromStdString(row.mark),
            measured ? fixedOrInfinity(row.measured_mm, 0) +
                           (std::isinf(row.measured_mm) ? QString() : QStringLiteral(" mm"))
                     : QString(),
            measured ? signedFixed(row.error_mm, 1) : QString(),
            measured ? signedFixed(row.error_dof, 2) : QString(),
            verdict,
        };
        for (int column = 0; column < table_columns; ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            // A whole row outside the tolerance shows in red.
            if (row.verdict == ScaleVerdict::Outside) {
                item->setForeground(Qt::red);
            }
            // The table takes ownership of the item and deletes the one it replaces.
            ScaleCheckTable->setItem(static_cast<int>(i), column, item);
        }
    }
}

} // namespace korvane
