/*
 * Connects the focal-length, focus-distance and store/recall keypads to the main form through hook
 * lambdas, and stores and recalls lens settings per focal length and serial number. Storing writes
 * the current target and measurement settings through WriteLensMemory. Recalling reads them back,
 * takes the settings over and updates the camera and measure controls. The actuator is moved to
 * the recalled target only when movesRefused allows it.
 */
#include "app/mainform.h"

#include "actuator/position_math.h"
#include "app/camera_tools.h"
#include "app/focus_scale_area.h"
#include "app/graph_tools.h"
#include "app/keypad_forms.h"
#include "app/measure_tools.h"
#include "storage/lens_memory_file.h"
#include "storage/station_file_error.h"

#include <QDate>
#include <QLineEdit>

namespace korvane {

void TMainform::buildKeypads() {
    // One error display is shared by both keypads.
    const auto show_error = [this](const std::string& message) {
        devices_.dialogs.showMessage(MessageKind::Error, message);
    };
    FocalInputForm = std::make_unique<TFocalInputForm>(
        state_,
        FocalInputHooks{
            .eind_afslag = [this](double distance_m) { return actuator_.EindAfslag(distance_m); },
            .store_focal_length =
                [this](double FocalLenght_mm) {
                    // The focal length is stored first, then the offset is recalculated and the
                    // scale redrawn, and the settings are written last.
                    state_.Meting.FocalLenght = FocalLenght_mm;
                    focus_scale_->CalcOffsetValue();
                    focus_scale_->DrawFocusAxis();
                    WriteIniFile();
                },
            .move_to_distance = [this](double distance_m) { moveToFocusDistance(distance_m); },
            .show_error = show_error,
            .message_text = [this](const std::string& key) { return messageText(key); },
        },
        this);
    StoreRecallInputForm = std::make_unique<TStoreRecallInputForm>(
        StoreRecallHooks{
            .store =
                [this](std::int32_t serial) { WritePrevious(state_.Meting.FocalLenght, serial); },
            .recall =
                [this](std::int32_t serial) {
                    // The recall marker is set before RecallPrevious, which clears it again when
                    // no record is found or moves are refused.
                    state_.FocusAtPreset = false;
                    state_.FocusAtRecall = true;
                    RecallPrevious(state_.Meting.FocalLenght, serial);
                },
            .show_error = show_error,
        },
        this);
}

void TMainform::moveToFocusDistance(double distance_m) {
    if (focus_scale_->movesRefused(true)) {
        return;
    }
    // Metres to millimetres: 1.5 m becomes 1500.
    state_.Meting.FocalDistance = distance_m * 1000;
    state_.TargetLocation = CalcDistanceToTarget(state_, state_.Meting.FocalDistance);
    CalcEncoderToFocusDraw(state_, state_.TargetLocation);
    focus_scale_->DrawFocusAxis();
    actuator_.ActuatorGoto(10);
}

void TMainform::SpeedButton50Click() {
    FocalInputForm->FormShow(FocalInputKind::FocalLength);
    // FormShow selects the input kind before the modal run.
    devices_.dialogs.runModal(*FocalInputForm);
}

void TMainform::BitBtn11Click() {
    FocalInputForm->FormShow(FocalInputKind::FocusDistance);
    devices_.dialogs.runModal(*FocalInputForm);
    // Cleared once the dialog closes, whatever was entered.
    state_.SetupSettings.BFOEnabled = false;
}

void TMainform::SpeedButton11Click() {
    StoreRecallInputForm->FormShow(state_.Meting.FocalLenght);
    devices_.dialogs.runModal(*StoreRecallInputForm);
}

void TMainform::WritePrevious(double FocalLenght, std::int32_t SerialNumber) {
    const Setup& s = state_.SetupSettings;
    LensMemory memory;
    memory.Date = LensMemoryDate(QDate::currentDate());
    memory.SerialNumber = SerialNumber;
    // The stored value is the actuator target, not the measured position.
    memory.TargetLocation = state_.TargetLocation;
    memory.Gain = s.Gain;
    memory.GraphGain = s.GraphGain;
    memory.MeetZoomFactor = s.MeetZoomFactor;
    memory.MeasureAreaX = state_.MeasureAreaX;
    memory.MeasureAreaY = state_.MeasureAreaY;
    memory.MSx = s.MSx;
    memory.MSy = s.MSy;
    memory.Squeeze = s.Squeeze;
    WriteLensMemory(state_.Dir, FocalLenght, memory);
    // The path shown is built from the same focal length and serial number as the write.
    showFileWritten(StationPath(StationPath(state_.Dir, LensMemoryFolderName),
                                LensMemoryFileName(FocalLenght, SerialNumber)));
}

void TMainform::RecallPrevious(double FocalLenght, std::int32_t SerialNumber) {
    // A damaged file throws here, before anything is taken over or moved.
    const std::optional<LensMemory> memory = ReadLensMemory(state_.Dir, FocalLenght, SerialNumber);
    if (!memory) {
        // With no record, only the markers and the scale change; the settings and the target stay
        // as they were.
        devices_.dialogs.showMessage(MessageKind::Error,
                                     "Serial-number & focal-lenght combination not found!");
        state_.FocusAtPreset = false;
        state_.FocusAtRecall = false;
        focus_scale_->DrawFocusAxis();
        return;
    }
    // Without the actuator the lens's settings are still taken over, but the target stays
    // where it is and the scale does not claim the recalled position.
    const bool moves = !focus_scale_->movesRefused(true);
    if (!moves) {
        state_.FocusAtRecall = false;
    }
    Setup& s = state_.SetupSettings;
    if (moves) {
        state_.TargetLocation = memory->TargetLocation;
    }
    s.Gain = memory->Gain;
    s.GraphGain = memory->GraphGain;
    s.MeetZoomFactor = memory->MeetZoomFactor;
    state_.MeasureAreaX = memory->MeasureAreaX;
    state_.MeasureAreaY = memory->MeasureAreaY;
    s.MSx = memory->MSx;
    s.MSy = memory->MSy;
    // The squeeze code is taken over while the current SqueezeFit is kept.
    s.Squeeze = memory->Squeeze;
    // Every control that shows a recalled value shows it, and the camera gets its gain.
    measure_tools_->showZoom();
    camera_tools_->showGain();
    graph_tools_->showGraphGain();
    devices_.capture.setContrast(s.Gain);
    // Applied whether the camera is active or not, unlike chooseDeSqueeze.
    camera_tools_->AnaDeSqueze(s.Squeeze, s.SqueezeFit);
    // MSx runs the matching measure-size button handler; any other value leaves those buttons as
    // they are.
    switch (s.MSx) {
    case 100:
        measure_tools_->BitBtn48Click();
        break;
    case 250:
        measure_tools_->BitBtn49Click();
        break;
    case 500:
        measure_tools_->BitBtn50Click();
        break;
    case 1000:
        measure_tools_->BitBtn51Click();
        break;
    default:
        break;
    }
    // Shown without a collimator lens, even when the actuator will not move.
    if (!state_.IOWaarden.CollimatorLens) {
        devices_.dialogs.showMessage(MessageKind::ConfirmOk, messageText("IDS_38"));
    }
    if (!moves) {
        return;
    }
    // The recall date is shown only when the recalled target is actually used.
    focus_scale_->showRecallDate(QString::fromStdString(memory->Date));
    state_.CurrentWaarde = -1;
    CalcEncoderToFocusDraw(state_, state_.TargetLocation);
    focus_scale_->DrawFocusAxis();
    // The actuator is sent after the scale is drawn, and the offset is computed last.
    actuator_.ActuatorGoto(10);
    focus_scale_->CalcOffsetValue();
}

} // namespace korvane
