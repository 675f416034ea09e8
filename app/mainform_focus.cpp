/*
 * Drives the focus scale area. PaintBox2 is a fine scale of the current block and PaintBox3 a main
 * axis of blocks, with step buttons, drags, block clicks and a preset button. Each move sets
 * state_.TargetLocation, clamps it to the stroke, and converts it into scale positions with
 * CalcEncoderToFocusDraw. The actuator is then sent there, with ActuatorGoto(9) for steps, drags
 * and block clicks and ActuatorGoto(10) for the preset. movesRefused gates these moves on a
 * present actuator that is not homing. Redraws compare the new content with the shown_* fields and
 * repaint only on a change.
 */
#include "app/mainform.h"

#include "actuator/position_math.h"
#include "app/caption_fit.h"
#include "app/control_factory.h"
#include "app/paint_box.h"
#include "app/through_focus_view.h"
#include "common/focus_scale_geometry.h"
#include "common/numeric.h"

#include <QAction>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTextEdit>

namespace korvane {

namespace {

// Upper limit for the red digit's point size; the digit matches the normal size when that is
// already smaller.
constexpr int SmallDigitPointSize = 7;

// Tries sizes downward from the font's own, one point at a time, and returns the first whose text
// width fits. Example: 10 pt too wide and 9 pt fitting gives 9. If nothing above
// SmallestCaptionPointSize fits, or the font starts at or below it, that floor is returned even if
// the text still overflows.
int PointSizeToFit(const QFont& font, const QString& text, int width_px) {
    QFont sized = font;
    for (int point_size = font.pointSize(); point_size > SmallestCaptionPointSize; --point_size) {
        sized.setPointSize(point_size);
        if (QFontMetrics(sized).horizontalAdvance(text) <= width_px) {
            return point_size;
        }
    }
    return SmallestCaptionPointSize;
}

// Steps of a step button: the larger count below 100 mm focal length.
int steps(double focal_length, int below, int from) {
    // Example: SpeedButton39 moves 5 steps below FLGrens and 3 steps from it upward.
    return focal_length < FLGrens ? below : from;
}

} // namespace

void TMainform::connectFocusControls() {
    // Pairs object names with handlers: BitBtn2 runs SpeedButton3Click9 and BitBtn3 stops the
    // actuator.
    const std::pair<const char*, void (TMainform::*)()> steps[] = {
        {"SpeedButton27", &TMainform::SpeedButton27Click},
        {"SpeedButton39", &TMainform::SpeedButton39Click},
        {"BitBtn2", &TMainform::SpeedButton3Click9},
        {"SpeedButton29", &TMainform::SpeedButton29Click},
        {"SpeedButton38", &TMainform::SpeedButton38Click},
        {"BitBtn1", &TMainform::BitBtn1Click},
        {"BitBtn3", &TMainform::BitBtn3Click},
    };
    for (const auto& [name, handler] : steps) {
        // Looked up by object name, so buildControls must have created these buttons first.
        connect(findChild<QPushButton*>(QString::fromLatin1(name)), &QPushButton::clicked, this,
                handler);
    }
    // Only the x coordinate is passed: the fine position depends on the horizontal pixel alone.
    PaintBox2->setMouseDownHandler(
        [this](Qt::MouseButton, QPoint at) { PaintBox2MouseDown(at.x()); });
    PaintBox2->setMouseMoveHandler(
        [this](Qt::MouseButton, QPoint at) { PaintBox2MouseMove(at.x()); });
    PaintBox2->setMouseUpHandler([this](Qt::MouseButton, QPoint) { PaintBox2MouseUp(); });
    // The main axis reacts only to a press; it has no drag.
    PaintBox3->setMouseDownHandler(
        [this](Qt::MouseButton, QPoint at) { PaintBox3MouseDown(at.x()); });
}

FocusScaleWords TMainform::focusScaleWords() const {
    return {translator_.text("IDS_23"), translator_.text("IDS_201")};
}

void TMainform::DrawFocusAxis() {
    const FineScaleDrawing drawing = korvane::FineScaleOf(state_, focusScaleWords());
    // Repaints only when the content differs from what was last drawn, so repeated calls with the
    // same state cost no repaint.
    if (drawing.content != shown_fine_scale_) {
        PaintBox2->setImage(PaintFineScale(drawing.content));
        shown_fine_scale_ = drawing.content;
    }
    // Edit1 is shown only while the drawing reports a recall to show.
    Edit1->setVisible(drawing.show_recall);
    // Called on every draw; DrawMainFocusAxis makes its own check for a change.
    DrawMainFocusAxis(state_.Meting.FocusPosRuw);

    if (drawing.offset_text != shown_offset_text_ ||
        drawing.offset_small_digit != shown_offset_small_digit_) {
        showOffset(drawing.offset_text, drawing.offset_small_digit);
    }

    // Compared with the box's current text, so an unchanged figure keeps its fitted font.
    if (drawing.focal_length_text != Edit6->text()) {
        showFocalLength(drawing.focal_length_text);
    }
}

void TMainform::showOffset(const QString& text, int small) {
    // The rich text is rebuilt from empty each time.
    RichEdit1->clear();
    QTextCursor cursor(RichEdit1->document());
    // The offset stays on one line: a longer figure takes a smaller font, never a second line.
    const int width_px = RichEdit1->viewport()->width() -
                         2 * static_cast<int>(RichEdit1->document()->documentMargin());
    // The size is fitted with the form's font, not RichEdit1's own.
    const int point_size = PointSizeToFit(font(), text, width_px);
    QTextCharFormat normal;
    normal.setFontPointSize(point_size);
    QTextCharFormat small_red = normal;
    // The text is written in three runs: the characters before index small, the single character
    // at small in small red, and the rest. Example: "+0.125" with small 3 gives "+0.", a red "1",
    // then "25".
    small_red.setFontPointSize(std::min(SmallDigitPointSize, point_size));
    small_red.setForeground(Qt::red);
    cursor.insertText(text.left(small), normal);
    cursor.insertText(text.mid(small, 1), small_red);
    cursor.insertText(text.mid(small + 1), normal);
    // Remembered so that DrawFocusAxis skips rewriting the same offset.
    shown_offset_text_ = text;
    shown_offset_small_digit_ = small;
}

void TMainform::showFocalLength(const QString& text) {
    // The box ends before the de-squeeze badge: a long figure takes a smaller font.
    QFont fitted = font();
    // Fitted to the box's contents width less 4 px.
    fitted.setPointSize(PointSizeToFit(font(), text, Edit6->contentsRect().width() - 4));
    Edit6->setFont(fitted);
    Edit6->setText(text);
}

void TMainform::DrawMainFocusAxis(int Block) {
    const MainAxisContent content = MainAxisOf(state_, Block, focusScaleWords());
    if (content != shown_main_axis_) {
        PaintBox3->setImage(PaintMainAxis(content));
        shown_main_axis_ = content;
    }
}

void TMainform::CalcOffsetValue() {
    korvane::CalcOffsetValue(state_);
    // The hidden CheckBox2 carries the computed BFOffset as its caption.
    CheckBox2->setText(QString::number(state_.Meting.BFOffset));
}

bool TMainform::movesRefused(bool tell) {
    // A return of false means moves are allowed: the actuator is present and not homing.
    if (state_.IOWaarden.ActuatorPresent && !actuator_.homingInProgress()) {
        return false;
    }
    // During homing "Initializing...." says enough; a missing actuator is named.
    if (tell && !state_.IOWaarden.ActuatorPresent) {
        devices_.dialogs.showMessage(MessageKind::Error, messageText("IDS_101"));
    }
    return true;
}

void TMainform::FocusMove(int direction, int StepSize) {
    // A running focus, a missing actuator or homing drops the step silently; no message is shown.
    if (state_.FocusActive || movesRefused(false)) {
        return;
    }
    // Distance in actuator counts: StepSize times FineStepCounts, kept in long double until
    // rounding. Example: direction 0 with StepSize 2 moves the target down by 2 × FineStepCounts.
    const long double step = StepSize * FineStepCounts;
    const auto moved =
        direction == 0 ? Round(state_.TargetLocation - step) : Round(step + state_.TargetLocation);
    state_.TargetLocation =
        ClampToStroke(static_cast<int>(std::clamp<std::int64_t>(moved, INT32_MIN, INT32_MAX)));
    CalcOffsetValue();
    state_.FocusAtPreset = false;
    state_.FocusAtRecall = false;
    // Draws the scale, sends the actuator, then converts the target for the scale.
    FocusFineMove();
}

void TMainform::showTargetMoved() {
    state_.FocusAtPreset = false;
    state_.FocusAtRecall = false;
    // Converts the target into scale positions before DrawFocusAxis, so the scale shows where the
    // target now is.
    CalcEncoderToFocusDraw(state_, state_.TargetLocation);
    CalcOffsetValue();
    DrawFocusAxis();
}

void TMainform::FocusFineMove() {
    DrawFocusAxis();
    // ActuatorGoto(9) serves the step buttons, drags and block clicks; the preset, distance and
    // recall paths use 10.
    actuator_.ActuatorGoto(9);
    CalcEncoderToFocusDraw(state_, state_.TargetLocation);
}

void TMainform::SpeedButton27Click() {
    FocusMove(0, steps(state_.Meting.FocalLenght, 2, 1));
}
void TMainform::SpeedButton39Click() {
    FocusMove(0, steps(state_.Meting.FocalLenght, 5, 3));
}
void TMainform::SpeedButton3Click9() {
    FocusMove(0, steps(state_.Meting.FocalLenght, 10, 7));
}
void TMainform::SpeedButton29Click() {
    FocusMove(1, steps(state_.Meting.FocalLenght, 2, 1));
}
void TMainform::SpeedButton38Click() {
    FocusMove(1, steps(state_.Meting.FocalLenght, 5, 3));
}
void TMainform::BitBtn1Click() {
    FocusMove(1, steps(state_.Meting.FocalLenght, 10, 7));
}
// Menu steps use fixed sizes, whatever the focal length.
void TMainform::Left1Click() {
    FocusMove(0, 3);
}
void TMainform::Courseincrease1Click() {
    FocusMove(1, 3);
}
void TMainform::finedecrease1Click() {
    FocusMove(0, 2);
}
void TMainform::fineincrease1Click() {
    FocusMove(1, 3);
}

void TMainform::moveToFinePositionAt(int X) {
    // The block fixed at mouse down is used for the whole drag.
    state_.Meting.FocusPosRuw = drag_block_;
    state_.Meting.FocusPosFine = FinePositionAtPixel(X, PaintBox2->width());
    // CalcTargetLoc turns the block and fine position into state_.TargetLocation.
    CalcTargetLoc(state_);
    // The fine scale shows one block: a click or drag near its ends stays in it (up to the
    // first count of the next block, where its scale ends) instead of spilling into the
    // neighbour at every mouse event; and never beyond the stroke.
    state_.TargetLocation = ClampToStroke(std::clamp(
        state_.TargetLocation, FirstCountOfBlock(drag_block_), FirstCountOfBlock(drag_block_ + 1)));
    state_.FocusAtPreset = false;
    state_.FocusAtRecall = false;
    CalcOffsetValue();
    FocusFineMove();
}

void TMainform::PaintBox2MouseDown(int X) {
    if (movesRefused(false)) {
        return;
    }
    // Set even when the press lands on the current position, so a drag that follows still moves.
    state_.FocusMouseDown = true;
    state_.FocusAtPreset = false;
    state_.FocusAtRecall = false;
    drag_block_ = state_.Meting.FocusPosRuw;
    // A press on the fine position already shown sends nothing.
    if (FinePositionAtPixel(X, PaintBox2->width()) == state_.Meting.FocusPosFine) {
        return;
    }
    moveToFinePositionAt(X);
}

void TMainform::PaintBox2MouseMove(int X) {
    if (!state_.FocusMouseDown) {
        return;
    }
    moveToFinePositionAt(X);
}

void TMainform::PaintBox2MouseUp() {
    // After release, mouse moves are ignored until the next press.
    state_.FocusMouseDown = false;
}

void TMainform::PaintBox3MouseDown(int X) {
    // A result of 0 ends the handler before any check or message.
    int NewBlock = BlockAtPixel(X);
    if (NewBlock == 0 || movesRefused(false)) {
        return;
    }
    // With a collimator lens, block 1 becomes 2 without asking; this check comes first, so no
    // warning is shown.
    if (state_.IOWaarden.CollimatorLens && NewBlock == 1) {
        NewBlock = 2;
    }
    // Otherwise block 1 asks for confirmation, and Cancel takes block 2 instead.
    if (NewBlock == 1 && devices_.dialogs.showMessage(MessageKind::Warning, messageText("IDS_5")) ==
                             MessageAnswer::Cancel) {
        NewBlock = 2;
    }
    if (NewBlock != state_.Meting.FocusPosRuw) {
        // A neighbouring block mirrors the fine position, keeping the target near the edge that
        // was crossed. Example: on a scale of 100 units, 90 becomes 10.
        if (std::abs(NewBlock - state_.Meting.FocusPosRuw) == 1) {
            state_.Meting.FocusPosFine = FineFocusScale - state_.Meting.FocusPosFine;
        } else {
            // A jump of more than one block lands in the middle of the new block.
            state_.Meting.FocusPosFine = FineFocusScale / 2;
        }
        state_.Meting.FocusPosRuw = NewBlock;
        CalcTargetLoc(state_);
        // A fine position from beyond the scale's ends, mirrored, must not carry the target
        // past the stroke.
        state_.TargetLocation = ClampToStroke(state_.TargetLocation);
        // The target moved by other means than a recall: neither marker holds any more, and
        // the offset box follows the target.
        state_.FocusAtRecall = false;
        CalcOffsetValue();
        DrawFocusAxis();
        actuator_.ActuatorGoto(9);
    }
    // The preset marker is cleared even when the block did not change.
    state_.FocusAtPreset = false;
}

void TMainform::BitBtn13Click() {
    if (movesRefused(true)) {
        return;
    }
    // Set to -1 before a goto 10, as RecallPrevious also does.
    state_.CurrentWaarde = -1;
    state_.FocusAtPreset = true;
    // The scale is drawn at the stored back-focus distance BFAfstand before the move is sent.
    CalcEncoderToFocusDraw(state_, state_.SetupSettings.BFAfstand);
    state_.TargetLocation = state_.SetupSettings.BFAfstand;
    DrawFocusAxis();
    state_.SetupSettings.BFOEnabled = true;
    actuator_.ActuatorGoto(10);
    // The offset is zeroed and then recalculated from the new target.
    state_.Meting.BFOffset = 0;
    CalcOffsetValue();
    if (!state_.IOWaarden.CollimatorLens) {
        devices_.dialogs.showMessage(MessageKind::WarningOk, messageText("IDS_104"));
    }
    // Returns to the focus menu when SpeedButton8Click had opened it.
    if (state_.QMenu) {
        switchTo(Screen::FocusMenu);
    }
}

void TMainform::BitBtn3Click() {
    // Auto focus is stopped before the actuator; St1Click does the same.
    through_focus_->stopAutoFocus();
    actuator_.ActuatorStop();
}

void TMainform::St1Click() {
    through_focus_->stopAutoFocus();
    actuator_.ActuatorStop();
}

void TMainform::showShimSignage() {
    // Exactly one of the two items is checked: a non-zero ShimSignage checks the towards-camera
    // item.
    Signagelookingtowardscamera1->setChecked(state_.SetupSettings.ShimSignage != 0);
    Signagelookingfromcamera1->setChecked(state_.SetupSettings.ShimSignage == 0);
}

void TMainform::Signagelookingfromcamera1Click() {
    runAction([this] {
        state_.SetupSettings.ShimSignage = 0;
        showShimSignage();
        WriteIniFile();
    });
}

void TMainform::Signagelookingtowardscamera1Click() {
    runAction([this] {
        state_.SetupSettings.ShimSignage = 1;
        showShimSignage();
        WriteIniFile();
    });
}

void TMainform::buildFocusScaleArea() {
    // Fixed pixel geometry in the form's coordinates.
    QWidget* Panel2 = makePanel(this, "Panel2", {2, 545, 1020, 220});
    QWidget* Panel16 = makePanel(Panel2, "Panel16", {47, 2, 920, 130}, Qt::yellow);
    PaintBox2 = makePaintBox(Panel16, "PaintBox2", {0, 0, 920, 130});
    // Ends before the de-squeeze badge the scale draws at 724.
    Edit6 = makeEdit(Panel16, "Edit6", {662, 2, 60, 20});
    // Edit1 sits left of Edit6 on the same row and stays hidden until a drawing shows a recall.
    Edit1 = makeEdit(Panel16, "Edit1", {545, 2, 100, 20});
    Edit1->hide();
    PaintBox3 = makePaintBox(Panel2, "PaintBox3", {49, 140, 920, 75});
    // Creates the scale buttons; connectFocusControls, called last, finds them by name.
    buildControls(Panel2, FocusScaleButtons());
    RichEdit1 = new QTextEdit(Panel2);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setGeometry(858, 5, 62, 22);
    RichEdit1->setReadOnly(true);
    // No wrapping and no scroll bars: together with showOffset's fitting, the offset stays on one
    // visible line.
    RichEdit1->setLineWrapMode(QTextEdit::NoWrap);
    RichEdit1->setFrameShape(QFrame::NoFrame);
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    RichEdit1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // This margin of 1 is subtracted twice in showOffset's width.
    RichEdit1->document()->setDocumentMargin(1);
    CheckBox2 = new QCheckBox(Panel2);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    // Never shown; only its caption carries the offset.
    CheckBox2->hide();
    connectFocusControls();
}

} // namespace korvane
