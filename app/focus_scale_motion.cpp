/*
 * Moves the focus target on the operator's requests: step buttons and menu items, presses and
 * drags on the fine scale, presses on the main scale, the infinity button, and stop. Most moves
 * change state_.TargetLocation, keep it within the stroke, clear the preset and recall markers,
 * work out the offset again, redraw the scales and send the actuator a goto. movesRefused guards
 * each move against a missing actuator or a homing in progress.
 */
#include "app/focus_scale_area.h"

#include "actuator/actuator_link.h"
#include "actuator/position_math.h"
#include "app/paint_box.h"
#include "app/screen_host.h"
#include "common/focus_scale_geometry.h"
#include "common/numeric.h"
#include "platform/dialogs.h"

#include <QCheckBox>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace korvane {

namespace {

// Steps of a step button: the larger count below 100 mm focal length.
int steps(double focal_length, int below, int from) {
    // Both counts are fine steps of the target: the short step, for example, takes 2 below FLGrens
    // and 1 at or above it.
    return focal_length < FLGrens ? below : from;
}

} // namespace

void FocusScaleArea::CalcOffsetValue() {
    // The state-level calculation runs first, so CheckBox2 shows the BFOffset it leaves behind.
    korvane::CalcOffsetValue(state_);
    CheckBox2->setText(QString::number(state_.Meting.BFOffset));
}

bool FocusScaleArea::movesRefused(bool tell) {
    // Moves are allowed only with the actuator present and no homing in progress.
    if (state_.IOWaarden.ActuatorPresent && !actuator_.homingInProgress()) {
        return false;
    }
    // During homing "Initializing...." says enough; a missing actuator is named.
    if (tell && !state_.IOWaarden.ActuatorPresent) {
        dialogs_.showMessage(MessageKind::Error, host_.messageText("IDS_101"));
    }
    return true;
}

void FocusScaleArea::FocusMove(int direction, int StepSize) {
    // A running FocusActive blocks steps silently, as does a refusal, since tell is false here.
    if (state_.FocusActive || movesRefused(false)) {
        return;
    }
    // The move is StepSize × FineStepCounts counts, rounded; clamping to the int32 range keeps the
    // cast defined before ClampToStroke limits the result to the stroke.
    const long double step = StepSize * FineStepCounts;
    const auto moved =
        direction == 0 ? Round(state_.TargetLocation - step) : Round(step + state_.TargetLocation);
    state_.TargetLocation =
        ClampToStroke(static_cast<int>(std::clamp<std::int64_t>(moved, INT32_MIN, INT32_MAX)));
    CalcOffsetValue();
    state_.FocusAtPreset = false;
    state_.FocusAtRecall = false;
    FocusFineMove();
}

void FocusScaleArea::showTargetMoved() {
    state_.FocusAtPreset = false;
    state_.FocusAtRecall = false;
    // Unlike the operator's moves, no goto is sent here: the draw position is worked out from the
    // target, then the offset, then the scales.
    CalcEncoderToFocusDraw(state_, state_.TargetLocation);
    CalcOffsetValue();
    DrawFocusAxis();
}

void FocusScaleArea::FocusFineMove() {
    DrawFocusAxis();
    // Goto code 9 is also used by the main-scale press; goToInfinity sends 10.
    actuator_.ActuatorGoto(9);
    CalcEncoderToFocusDraw(state_, state_.TargetLocation);
}

void FocusScaleArea::SpeedButton27Click() {
    FocusMove(0, steps(state_.Meting.FocalLenght, 2, 1));
}
void FocusScaleArea::SpeedButton39Click() {
    FocusMove(0, steps(state_.Meting.FocalLenght, 5, 3));
}
void FocusScaleArea::SpeedButton3Click9() {
    FocusMove(0, steps(state_.Meting.FocalLenght, 10, 7));
}
void FocusScaleArea::SpeedButton29Click() {
    FocusMove(1, steps(state_.Meting.FocalLenght, 2, 1));
}
void FocusScaleArea::SpeedButton38Click() {
    FocusMove(1, steps(state_.Meting.FocalLenght, 5, 3));
}
void FocusScaleArea::BitBtn1Click() {
    FocusMove(1, steps(state_.Meting.FocalLenght, 10, 7));
}
// The menu's moves use fixed step counts whatever the focal length.
void FocusScaleArea::Left1Click() {
    FocusMove(0, 3);
}
void FocusScaleArea::Courseincrease1Click() {
    FocusMove(1, 3);
}
void FocusScaleArea::finedecrease1Click() {
    FocusMove(0, 2);
}
void FocusScaleArea::fineincrease1Click() {
    FocusMove(1, 3);
}

void FocusScaleArea::moveToFinePositionAt(int X) {
    // The block is the one the press began in, so the fine position under X is always read within
    // drag_block_.
    state_.Meting.FocusPosRuw = drag_block_;
    state_.Meting.FocusPosFine = FinePositionAtPixel(X, PaintBox2->width());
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

void FocusScaleArea::PaintBox2MouseDown(int X) {
    if (movesRefused(false)) {
        return;
    }
    state_.FocusMouseDown = true;
    state_.FocusAtPreset = false;
    state_.FocusAtRecall = false;
    drag_block_ = state_.Meting.FocusPosRuw;
    // A press on the fine position already shown arms the drag but sends no move.
    if (FinePositionAtPixel(X, PaintBox2->width()) == state_.Meting.FocusPosFine) {
        return;
    }
    moveToFinePositionAt(X);
}

void FocusScaleArea::PaintBox2MouseMove(int X) {
    // Move events with no press under way are ignored, so hovering moves nothing.
    if (!state_.FocusMouseDown) {
        return;
    }
    moveToFinePositionAt(X);
}

void FocusScaleArea::PaintBox2MouseUp() {
    state_.FocusMouseDown = false;
}

void FocusScaleArea::PaintBox3MouseDown(int X) {
    int NewBlock = BlockAtPixel(X);
    // A block of 0 from BlockAtPixel is ignored, as is any press while moves are refused.
    if (NewBlock == 0 || movesRefused(false)) {
        return;
    }
    // With a collimator lens, block 1 becomes 2 without asking; otherwise block 1 needs the IDS_5
    // warning answered, and Cancel also falls back to block 2.
    if (state_.IOWaarden.CollimatorLens && NewBlock == 1) {
        NewBlock = 2;
    }
    if (NewBlock == 1 && dialogs_.showMessage(MessageKind::Warning, host_.messageText("IDS_5")) ==
                             MessageAnswer::Cancel) {
        NewBlock = 2;
    }
    if (NewBlock != state_.Meting.FocusPosRuw) {
        // A neighbouring block mirrors the fine position, so a tenth of the scale becomes nine
        // tenths and the target stays near the shared edge; a jump of two or more blocks starts at
        // the middle.
        if (std::abs(NewBlock - state_.Meting.FocusPosRuw) == 1) {
            state_.Meting.FocusPosFine = FineFocusScale - state_.Meting.FocusPosFine;
        } else {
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
    // FocusAtPreset is cleared even when the press chose the block already shown.
    state_.FocusAtPreset = false;
}

void FocusScaleArea::goToInfinity() {
    if (movesRefused(true)) {
        return;
    }
    // The target goes to BFAfstand; the scale is drawn from that reference before goto 10 is sent,
    // and BFOffset is set to 0 before the offset is worked out again.
    state_.CurrentWaarde = -1;
    state_.FocusAtPreset = true;
    CalcEncoderToFocusDraw(state_, state_.SetupSettings.BFAfstand);
    state_.TargetLocation = state_.SetupSettings.BFAfstand;
    DrawFocusAxis();
    state_.SetupSettings.BFOEnabled = true;
    actuator_.ActuatorGoto(10);
    state_.Meting.BFOffset = 0;
    CalcOffsetValue();
    if (!state_.IOWaarden.CollimatorLens) {
        dialogs_.showMessage(MessageKind::WarningOk, host_.messageText("IDS_104"));
    }
    // If the focus menu was open, it is shown again after the move.
    if (state_.QMenu) {
        host_.switchTo(Screen::FocusMenu);
    }
}

void FocusScaleArea::BitBtn3Click() {
    // A running auto focus is ended through the hook before the actuator stops; St1Click does the
    // same from Shift+F10.
    hooks_.stop_auto_focus();
    actuator_.ActuatorStop();
}

void FocusScaleArea::St1Click() {
    hooks_.stop_auto_focus();
    actuator_.ActuatorStop();
}

} // namespace korvane
