#pragma once

#include "common/korvane_state.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QPushButton;
class QWidget;

namespace korvane {

class ActuatorLink;
class Dialogs;
class ScreenHost;
class TFocalInputForm;
class TStoreRecallInputForm;

// What the keypads ask of the focus scale and of the camera tools.
struct KeypadHooks {
    // Whether a move must be refused now; `tell` names a missing actuator in a message box.
    std::function<bool(bool tell)> moves_refused;
    std::function<void()> draw_focus_axis; // the focus scale drawn anew
    std::function<void()> show_offset;     // the target's back-focus offset worked out and shown
    // Names a written file over the camera picture.
    std::function<void(const std::string& path)> show_file_written;
    // The recalled gains, zoom and de-squeeze on their controls, and the gain in the camera.
    std::function<void()> show_camera_settings;
    std::function<void(int size)> choose_measure_size;         // what a measure-size button does
    std::function<void(const QString& date)> show_recall_date; // the memory's date on the scale
    // The service record of the lens with this serial number at the current focal length.
    std::function<void(std::int32_t serial)> show_history;
    // A lens memory was stored, and the serial is the lens's on the bench.
    std::function<void()> lens_stored;
};

// The focus menu's keypads: the focal length ("Set F", `SpeedButton50`), the focus distance
// (`BitBtn11`), and the lens memory by serial number (`SpeedButton11`), which stores the
// current target, gains and measure area of a lens and brings them back.
class FocusKeypads {
  public:
    // Makes both keypad dialogs over `window` and wires the focus menu's keypad buttons; the
    // menu must exist already.
    FocusKeypads(QWidget& window, KorvaneState& state, ScreenHost& host, Dialogs& dialogs,
                 ActuatorLink& actuator, KeypadHooks hooks);
    ~FocusKeypads();

    void SpeedButton50Click(); // the focal-length keypad, modal
    void BitBtn11Click();      // the focus-distance keypad, modal
    void SpeedButton11Click(); // the lens memory's keypad, modal
    // The focus-distance keypad only while the actuator can move the target.
    void enableFocusDistance(bool on);

    // Lens memories: the current state stored under a serial number, and brought back.
    void WritePrevious(double FocalLenght, std::int32_t SerialNumber);
    void RecallPrevious(double FocalLenght, std::int32_t SerialNumber);

  private:
    // The lens on the bench is now this serial number's, with the make and model typed.
    void setLensOnBench(std::int32_t serial);

    // Moves the target to a focus distance typed on the keypad.
    void moveToFocusDistance(double distance_m);

    KorvaneState& state_;
    ScreenHost& host_;
    Dialogs& dialogs_;
    ActuatorLink& actuator_;
    KeypadHooks hooks_;
    QPushButton* BitBtn11 = nullptr; // the focus-distance keypad's button
    // Created once and reused.
    std::unique_ptr<TFocalInputForm> FocalInputForm;
    std::unique_ptr<TStoreRecallInputForm> StoreRecallInputForm;
};

} // namespace korvane
