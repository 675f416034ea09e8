#pragma once

#include "actuator/actuator_link.h"
#include "app/focal_keypad.h"

#include <QDialog>

#include <cstdint>
#include <functional>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace korvane {

// What the focal-length keypad asks of the main window. An action that throws std::exception
// has its message shown through show_error, and the dialog stays open.
struct FocalInputHooks {
    // EindAfslag: whether the target can reach the distance, or on which side it cannot.
    std::function<DistanceReach(double distance_m)> eind_afslag;
    // Keeps the focal length and the back-focus offset of the target, and the settings file.
    std::function<void(double FocalLenght_mm)> store_focal_length;
    // Takes the distance as the focus distance, redraws the focus scale and moves the target.
    std::function<void(double distance_m)> move_to_distance;
    std::function<void(const std::string& message)> show_error;
    // An operator message in the active language by its key.
    std::function<std::string(const std::string& key)> message_text;
};

// The key of the message that refuses an unreachable distance: "(to short)" or "(to long)".
const char* RefusalMessageKey(DistanceReach reach);

// The focus-distance and focal-length keypad; created once after the main window and reused.
class TFocalInputForm : public QDialog {
  public:
    // The state is the main window's; it outlives the dialog.
    TFocalInputForm(KorvaneState& state, FocalInputHooks hooks, QWidget* parent = nullptr);

    // Starts the entry afresh from the current values; the caller then shows the dialog
    // modally. Feet entry sets the shared Feet and Inches.
    void FormShow(FocalInputKind InputSoort);

  private:
    void digitClick(int digit);
    void BitBtn5Click();
    void BitBtn7Click();
    void BitBtn14Click();
    void showMode();
    void showEntry();

    KorvaneState& state_;
    FocalInputHooks hooks_;
    FocalKeypad keypad_;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QPushButton* BitBtn5 = nullptr;
};

// What the lens-memory keypad asks of the main window. store and recall get the typed serial
// number; one that throws std::exception has its message shown through show_error, and the
// dialog stays open.
struct StoreRecallHooks {
    // WritePrevious with the current focal length.
    std::function<void(std::int32_t serial)> store;
    // Sets the recall flags, then RecallPrevious with the current focal length.
    std::function<void(std::int32_t serial)> recall;
    // The lens's service record.
    std::function<void(std::int32_t serial)> history;
    std::function<void(const std::string& message)> show_error;
};

// The longest make and model kept: enough for "Cooke Anamorphic/i Full Frame Plus 75 mm T2.3".
inline constexpr int MakeModelMaxLength = 80;

// The serial-number keypad of the lens memory; created once after the focal-length keypad.
class TStoreRecallInputForm : public QDialog {
  public:
    explicit TStoreRecallInputForm(StoreRecallHooks hooks, QWidget* parent = nullptr);

    // Empties the serial number and the make and model, and shows the focal length the memory
    // is kept under; the caller then shows the dialog modally.
    void FormShow(double FocalLenght_mm);
    // The make and model typed, its blanks evened out; empty when none was typed.
    std::string makeModel() const;

  private:
    void digitClick(int digit);
    void BitBtn14Click();
    void withSerialNumber(const std::function<void(std::int32_t)>& action);
    void TestSrNummer();

    StoreRecallHooks hooks_;
    std::string SrNummer; // the digits typed so far
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QPushButton* BitBtn12 = nullptr;
    QPushButton* BitBtn16 = nullptr;
    QPushButton* HistoryButton = nullptr;
    QLineEdit* MakeModelEdit = nullptr;
};

} // namespace korvane
