/*
 * Runs a focus-scale check: for each preset mark of the current bank and unit the operator sets
 * the lens ring to the mark, auto focus finds the sharpest position, and the distance found is
 * compared with the mark's distance, judged against a tolerance in depths of field.
 * ScaleCheckSession holds the overlay widgets and the progress; rows and results live in
 * state_.ScaleCheck. Control runs Start, then askNextScaleMark, which starts auto focus; the run's
 * end comes back through scaleCheckRunEnded, which enters the measurement, advances next and
 * queues askNextScaleMark again. buildScaleCheckControls must run before any click handler, since
 * those dereference scale_check_ unchecked.
 */
#include "app/mainform.h"

#include "actuator/position_math.h"
#include "app/control_factory.h"
#include "app/paint_box.h"
#include "app/preset_screen.h"
#include "focus/focus_scale_check.h"

#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <cmath>

namespace korvane {

// The check's view over the graph area and where the check stands. The rows and the result
// live in the state (`ScaleCheck`), where the report reads them.
struct ScaleCheckSession {
    QWidget* panel = nullptr;
    QLabel* title = nullptr;
    QTableWidget* table = nullptr;
    QLabel* tolerance_label = nullptr;
    QDoubleSpinBox* tolerance = nullptr;
    QPushButton* start_button = nullptr;
    QPushButton* stop_button = nullptr;
    // Overlay visible; toggled by ScaleCheckButton.
    bool shown = false;
    // Set by Start; cleared by Stop, by cancelling a question, by a stopped run, or when rows run
    // out.
    bool running = false;
    bool awaiting_focus = false; // auto focus runs for the row `next`
    // Index into state_.ScaleCheck.rows of the row being asked or focused; reaches rows.size()
    // once all are done.
    std::size_t next = 0;
};

namespace {

constexpr int table_columns = 5;

// scale_check_ takes this deleter, defined here where ScaleCheckSession is a complete type.
void deleteSession(ScaleCheckSession* session) {
    delete session;
}

// Positive values and zero get a '+': 1.25 with 2 decimals gives "+1.25", -0.4 with 1 gives
// "-0.4", 0 gives "+0.0".
QString signedFixed(double value, int decimals) {
    return (value >= 0 ? QStringLiteral("+") : QString()) + QString::number(value, 'f', decimals);
}

} // namespace

void TMainform::buildScaleCheckControls() {
    scale_check_ = {new ScaleCheckSession, deleteSession};
    ScaleCheckSession& session = *scale_check_;
    connectClicks({{"ScaleCheckButton", &TMainform::ScaleCheckButtonClick}});

    // Over the graph area, above the auto-focus progress bar and its stop button, which stay
    // in sight while a mark is being focused.
    QWidget* graph_panel = PaintBox1->parentWidget();
    // Laid over the graph area; background fill keeps the graph from showing through.
    session.panel = new QWidget(graph_panel);
    session.panel->setObjectName(QStringLiteral("ScaleCheckPanel"));
    session.panel->setGeometry(2, 2, 368, 464);
    session.panel->setAutoFillBackground(true);
    session.title = new QLabel(session.panel);
    session.title->setGeometry(6, 4, 356, 20);
    QFont title_font = session.title->font();
    title_font.setBold(true);
    session.title->setFont(title_font);

    // Rows are filled later by showScaleCheckTable; the table is read-only and takes no selection.
    session.table = new QTableWidget(0, table_columns, session.panel);
    session.table->setObjectName(QStringLiteral("ScaleCheckTable"));
    session.table->setGeometry(4, 28, 360, 330);
    session.table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    session.table->setSelectionMode(QAbstractItemView::NoSelection);
    session.table->verticalHeader()->hide();
    session.table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);

    session.tolerance_label = new QLabel(session.panel);
    session.tolerance_label->setGeometry(6, 366, 230, 30);
    session.tolerance = new QDoubleSpinBox(session.panel);
    session.tolerance->setObjectName(QStringLiteral("ScaleCheckTolerance"));
    session.tolerance->setGeometry(240, 362, 120, 36);
    // Tolerance in depths of field, 0.05 to 5.00 in steps of 0.05.
    session.tolerance->setRange(0.05, 5.0);
    session.tolerance->setSingleStep(0.05);
    session.tolerance->setDecimals(2);
    session.tolerance->setValue(DefaultScaleToleranceDof);

    constexpr ControlDesign Buttons[] = {
        {"ScaleCheckStart", ControlKind::Button, {6, 410, 90, 41}, "Start", Picture::None},
        {"ScaleCheckStop", ControlKind::Button, {104, 410, 90, 41}, "Stop", Picture::Stop},
    };
    buildControls(session.panel, Buttons);
    session.start_button = control<QPushButton>("ScaleCheckStart");
    session.stop_button = control<QPushButton>("ScaleCheckStop");
    // Stop is enabled only while a check runs; askNextScaleMark flips both buttons back when it
    // ends.
    session.stop_button->setEnabled(false);
    connectClicks({
        {"ScaleCheckStart", &TMainform::ScaleCheckStartClick},
        {"ScaleCheckStop", &TMainform::stopScaleCheck},
    });
    session.panel->hide();
}

// Where a lens is sharp when the target stands at `target_counts`, as the focus scale shows it.
double TMainform::focusDistanceMmOf(int target_counts) const {
    // Marks and measured peaks both pass through here, so both are compared on the same distance
    // scale, offset included.
    return CalcTargetToDistance(state_, target_counts) + static_cast<double>(FocusDistanceOffsetMm);
}

// Both queries answer false until buildScaleCheckControls has made the session.
bool TMainform::scaleCheckShown() const {
    return scale_check_ && scale_check_->shown;
}

bool TMainform::scaleCheckRunning() const {
    return scale_check_ && scale_check_->running;
}

void TMainform::ScaleCheckButtonClick() {
    ScaleCheckSession& session = *scale_check_;
    session.shown = !session.shown;
    if (session.shown) {
        // Filled and raised above the graph before it is made visible.
        showScaleCheckTable();
        session.panel->raise();
    }
    session.panel->setVisible(session.shown);
}

void TMainform::ScaleCheckStartClick() {
    ScaleCheckSession& session = *scale_check_;
    // Refused while a check runs, while auto focus is busy, or when moves are refused.
    if (session.running || autoFocusRunning() || movesRefused(true)) {
        return;
    }
    const auto distance_mm_of = [this](int counts) { return focusDistanceMmOf(counts); };
    ScaleCheckResult check;
    check.bank = state_.SetupSettings.MemBank;
    check.scale = preset_screen_->unitScale();
    check.focal_length_mm = state_.Meting.FocalLenght;
    check.tolerance_dof = session.tolerance->value();
    check.rows = ScaleCheckMarks(state_.Afstandtabel, check.bank, check.scale, distance_mm_of);
    // No marks in the current bank and unit: an error, and the previous result in state_ stays as
    // it was.
    if (check.rows.empty()) {
        devices_.dialogs.showMessage(MessageKind::Error, messageText("ScaleCheckNoMarks"));
        return;
    }
    // Replaces the previous result, so a report made later reads this check.
    state_.ScaleCheck = std::move(check);
    session.running = true;
    session.next = 0;
    session.start_button->setEnabled(false);
    session.stop_button->setEnabled(true);
    session.tolerance->setEnabled(false);
    showScaleCheckTable();
    askNextScaleMark();
}

void TMainform::askNextScaleMark() {
    ScaleCheckSession& session = *scale_check_;
    std::vector<ScaleCheckRow>& rows = state_.ScaleCheck.rows;
    // Falling past this block ends the check and restores the controls: rows exhausted, stopped,
    // question cancelled, stopped while the box was open, or auto focus failing to start.
    if (session.running && session.next < rows.size()) {
        const ScaleCheckRow& row = rows[session.next];
        // The preset's position is reached only with the collimator lens as it was stored.
        const bool lens = state_.IOWaarden.CollimatorLens;
        if (row.collimator_lens && !lens) {
            devices_.dialogs.showMessage(MessageKind::ConfirmOk, messageText("IDS_38"));
        } else if (!row.collimator_lens && lens) {
            devices_.dialogs.showMessage(MessageKind::ConfirmOk, messageText("IDS_39"));
        }
        const QString question = QString::fromStdString(messageText("ScaleCheckSetRing"))
                                     .arg(QString::fromStdString(rows[session.next].mark));
        // The message box runs the event loop: the check may have been stopped meanwhile.
        if (devices_.dialogs.showMessage(MessageKind::ConfirmOkCancel, question.toStdString()) ==
                MessageAnswer::Ok &&
            session.running && startAutoFocus(rows[session.next].mark_counts)) {
            session.awaiting_focus = true;
            return;
        }
    }
    session.running = false;
    session.awaiting_focus = false;
    session.start_button->setEnabled(true);
    session.stop_button->setEnabled(false);
    session.tolerance->setEnabled(true);
    showScaleCheckTable();
}

void TMainform::scaleCheckRunEnded(std::optional<double> peak_counts, bool stopped) {
    // Auto-focus runs that the check did not start leave the rows alone.
    if (!scale_check_ || !scale_check_->awaiting_focus) {
        return;
    }
    ScaleCheckSession& session = *scale_check_;
    session.awaiting_focus = false;
    ScaleCheckResult& check = state_.ScaleCheck;
    // A stopped run is still entered with whatever peak it reached, and next still advances; the
    // check then ends at the queued askNextScaleMark because running is false.
    EnterScaleMeasurement(
        check.rows[session.next], peak_counts,
        [this](int counts) { return focusDistanceMmOf(counts); }, check.focal_length_mm,
        check.tolerance_dof);
    ++session.next;
    if (stopped) {
        session.running = false;
    }
    showScaleCheckTable();
    // The next question comes after the event that ended the run, and after its message.
    QTimer::singleShot(0, this, [this] { askNextScaleMark(); });
}

// While a mark is being focused only auto focus is stopped here; once scaleCheckRunEnded is
// reached, the askNextScaleMark it queues finds running false and restores the controls.
void TMainform::stopScaleCheck() {
    ScaleCheckSession& session = *scale_check_;
    if (!session.running) {
        return;
    }
    session.running = false;
    if (session.awaiting_focus) {
        stopAutoFocus();
    } else {
        askNextScaleMark();
    }
}

// Rebuilds titles, headers and every row on each call, so texts follow messageText; setItem
// replaces and takes ownership of each item.
void TMainform::showScaleCheckTable() {
    ScaleCheckSession& session = *scale_check_;
    const auto word = [this](const char* key) { return QString::fromStdString(messageText(key)); };
    session.title->setText(word("ScaleCheckTitle"));
    session.tolerance_label->setText(word("ScaleCheckTolerance"));
    session.table->setHorizontalHeaderLabels({word("ScaleCheckMark"), word("ScaleCheckMeasured"),
                                              word("ScaleCheckErrorMm"), word("ScaleCheckErrorDof"),
                                              word("ScaleCheckVerdict")});
    const std::vector<ScaleCheckRow>& rows = state_.ScaleCheck.rows;
    session.table->setRowCount(static_cast<int>(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ScaleCheckRow& row = rows[i];
        // Unmeasured rows show only the mark and the verdict; the numeric cells stay empty.
        const bool measured = row.verdict != ScaleVerdict::NotMeasured;
        const QString verdict = row.verdict == ScaleVerdict::Within ? word("ScaleCheckWithin")
                                : row.verdict == ScaleVerdict::Outside
                                    ? word("ScaleCheckOutside")
                                    : word("ScaleCheckNotMeasured");
        const QString cells[table_columns] = {
            QString::fromStdString(row.mark),
            measured ? QString::number(row.measured_mm, 'f', 0) + QStringLiteral(" mm") : QString(),
            measured ? signedFixed(row.error_mm, 1) : QString(),
            measured ? signedFixed(row.error_dof, 2) : QString(),
            verdict,
        };
        for (int column = 0; column < table_columns; ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            // A row outside the tolerance is red in every column.
            if (row.verdict == ScaleVerdict::Outside) {
                item->setForeground(Qt::red);
            }
            session.table->setItem(static_cast<int>(i), column, item);
        }
    }
}

} // namespace korvane
