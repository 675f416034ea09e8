#pragma once

#include <QDialog>

namespace korvane {

// The focus-distance and focal-length keypad; created once after the main window and reused.
class TFocalInputForm : public QDialog {
  public:
    explicit TFocalInputForm(QWidget* parent = nullptr);
};

// The serial-number keypad of the lens memory; created once after the focal-length keypad.
class TStoreRecallInputForm : public QDialog {
  public:
    explicit TStoreRecallInputForm(QWidget* parent = nullptr);
};

} // namespace korvane
