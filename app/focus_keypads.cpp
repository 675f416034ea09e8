/*
 * Wires the focus menu's buttons to two modal keypads and carries out what they decide. The
 * focal-length keypad either stores a focal length or moves to a focus distance through actuator_.
 * The store/recall keypad writes the bench state to a lens memory file keyed by focal length and
 * serial, or reads one back into the settings and moves the target there. hooks_.moves_refused
 * decides whether the actuator may be driven, and the other hooks redraw what changed. All state
 * is shared through KorvaneState.
 */
#include "app/focus_keypads.h"

#include "actuator/actuator_link.h"
#include "actuator/position_math.h"
#include "app/control_factory.h"
#include "app/keypad_forms.h"
#include "app/screen_host.h"
#include "platform/dialogs.h"
#include "storage/lens_memory_file.h"
#include "storage/station_file_error.h"

#include <QDate>
#include <QPushButton>

namespace korvane {

FocusKeypads::FocusKeypads(QWidget& window, KorvaneState& state, ScreenHost& host, Dialogs& dialogs,
                           ActuatorLink& actuator, KeypadHooks hooks)
    : state_(state), host_(host), dialogs_(dialogs), actuator_(actuator), hooks_(std::move(hooks)) {
    // The keypads have digit buttons of the same names: look on the menu only.
    auto& menu = *named(window, DesignOf(Screen::FocusMenu).panel);
    // The button is kept so that enableFocusDistance can switch it on and off.
    BitBtn11 = named<QPushButton>(menu, "BitBtn11");
    connectClick(menu, "BitBtn11", [this] { BitBtn11Click(); });
    connectClick(menu, "SpeedButton50", [this] { SpeedButton50Click(); });
    connectClick(menu, "SpeedButton11", [this] { SpeedButton11Click(); });

    const auto show_error = [this](const std::string& message) {
        dialogs_.showMessage(MessageKind::Error, message);
    };
    // The hooks send each keypad decision back to this object: storing a focal length, moving to a
    // distance, or showing an error.
    FocalInputForm = std::make_unique<TFocalInputForm>(
        state_,
        FocalInputHooks{
            .eind_afslag = [this](double distance_m) { return actuator_.EindAfslag(distance_m); },
            .store_focal_length =
                [this](double FocalLenght_mm) {
                    // A new focal length redraws the offset and focus axis, then writes the
                    // settings.
                    state_.Meting.FocalLenght = FocalLenght_mm;
                    hooks_.show_offset();
                    hooks_.draw_focus_axis();
                    host_.storeSettings();
                },
            .move_to_distance = [this](double distance_m) { moveToFocusDistance(distance_m); },
            .show_error = show_error,
            .message_text = [this](const std::string& key) { return host_.messageText(key); },
        },
        &window);
    StoreRecallInputForm = std::make_unique<TStoreRecallInputForm>(
        StoreRecallHooks{
            .store =
                [this](std::int32_t serial) { WritePrevious(state_.Meting.FocalLenght, serial); },
            .recall =
                [this](std::int32_t serial) {
                    // Recall clears the preset flag and marks recall before the file is read;
                    // RecallPrevious clears FocusAtRecall again if the file is missing or moves
                    // are refused.
                    state_.FocusAtPreset = false;
                    state_.FocusAtRecall = true;
                    RecallPrevious(state_.Meting.FocalLenght, serial);
                },
            .history = [this](std::int32_t serial) { hooks_.show_history(serial); },
            .show_error = show_error,
        },
        &window);
}

FocusKeypads::~FocusKeypads() = default;

void FocusKeypads::moveToFocusDistance(double distance_m) {
    // This is checked first, so a refused move leaves FocalDistance and the target unchanged.
    if (hooks_.moves_refused(true)) {
        return;
    }
    // Converts metres to millimetres: 1.25 m is stored as 1250.
    state_.Meting.FocalDistance = distance_m * 1000;
    // The target must be set before CalcEncoderToFocusDraw, which reads TargetLocation.
    state_.TargetLocation = CalcDistanceToTarget(state_, state_.Meting.FocalDistance);
    CalcEncoderToFocusDraw(state_, state_.TargetLocation);
    hooks_.draw_focus_axis();
    actuator_.ActuatorGoto(10);
}

void FocusKeypads::SpeedButton50Click() {
    FocalInputForm->FormShow(FocalInputKind::FocalLength);
    dialogs_.runModal(*FocalInputForm);
}

void FocusKeypads::BitBtn11Click() {
    FocalInputForm->FormShow(FocalInputKind::FocusDistance);
    dialogs_.runModal(*FocalInputForm);
    // BFOEnabled is cleared once the dialog returns, whatever the outcome.
    state_.SetupSettings.BFOEnabled = false;
}

void FocusKeypads::SpeedButton11Click() {
    StoreRecallInputForm->FormShow(state_.Meting.FocalLenght);
    dialogs_.runModal(*StoreRecallInputForm);
}

void FocusKeypads::enableFocusDistance(bool on) {
    BitBtn11->setEnabled(on);
}

void FocusKeypads::setLensOnBench(std::int32_t serial) {
    // A make and model typed now is this lens's; one typed for another lens is not.
    const std::string typed = StoreRecallInputForm->makeModel();
    if (!typed.empty()) {
        state_.LensMakeModel = typed;
    } else if (state_.LensSerialNumber != serial) {
        state_.LensMakeModel.clear();
    }
    state_.LensSerialNumber = serial;
}

void FocusKeypads::WritePrevious(double FocalLenght, std::int32_t SerialNumber) {
    const Setup& s = state_.SetupSettings;
    LensMemory memory;
    memory.Date = LensMemoryDate(QDate::currentDate());
    memory.SerialNumber = SerialNumber;
    memory.TargetLocation = state_.TargetLocation;
    memory.Gain = s.Gain;
    memory.GraphGain = s.GraphGain;
    memory.MeetZoomFactor = s.MeetZoomFactor;
    memory.MeasureAreaX = state_.MeasureAreaX;
    memory.MeasureAreaY = state_.MeasureAreaY;
    memory.MSx = s.MSx;
    memory.MSy = s.MSy;
    memory.Squeeze = s.Squeeze;
    // The file is keyed by focal length and serial; show_file_written is given its path, built as
    // the lens memory folder plus LensMemoryFileName.
    WriteLensMemory(state_.Dir, FocalLenght, memory);
    // The lens counts as on the bench only after its file has been written.
    setLensOnBench(SerialNumber);
    hooks_.lens_stored();
    hooks_.show_file_written(StationPath(StationPath(state_.Dir, LensMemoryFolderName),
                                         LensMemoryFileName(FocalLenght, SerialNumber)));
}

void FocusKeypads::RecallPrevious(double FocalLenght, std::int32_t SerialNumber) {
    // A damaged file throws here, before anything is taken over or moved.
    const std::optional<LensMemory> memory = ReadLensMemory(state_.Dir, FocalLenght, SerialNumber);
    // For a missing file, both focus flags are cleared and the axis is redrawn; the settings are
    // left untouched.
    if (!memory) {
        dialogs_.showMessage(MessageKind::Error,
                             "Serial-number & focal-lenght combination not found!");
        state_.FocusAtPreset = false;
        state_.FocusAtRecall = false;
        hooks_.draw_focus_axis();
        return;
    }
    // Without the actuator the lens's settings are still taken over, but the target stays
    // where it is and the scale does not claim the recalled position.
    setLensOnBench(SerialNumber);
    // Moves are decided once here, so the target, recall date, axis and actuator all follow the
    // same answer.
    const bool moves = !hooks_.moves_refused(true);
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
    s.Squeeze = memory->Squeeze;
    // Every control that shows a recalled value shows it, and the camera gets its gain.
    hooks_.show_camera_settings();
    // Only a size of the four buttons is taken as the measure size.
    switch (s.MSx) {
    // Example: MSx 250 selects that button, while 300 stays in the settings without changing the
    // measure-size buttons.
    case 100:
    case 250:
    case 500:
    case 1000:
        hooks_.choose_measure_size(s.MSx);
        break;
    default:
        break;
    }
    if (!state_.IOWaarden.CollimatorLens) {
        // This prompt is shown whether or not moves are allowed.
        dialogs_.showMessage(MessageKind::ConfirmOk, host_.messageText("IDS_38"));
    }
    if (!moves) {
        // Without moves, the recall date, axis draw, actuator and offset are all left alone.
        return;
    }
    hooks_.show_recall_date(QString::fromStdString(memory->Date));
    state_.CurrentWaarde = -1;
    CalcEncoderToFocusDraw(state_, state_.TargetLocation);
    hooks_.draw_focus_axis();
    actuator_.ActuatorGoto(10);
    hooks_.show_offset();
}

} // namespace korvane
