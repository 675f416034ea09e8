#include "app/keypad_forms.h"

namespace korvane {

TFocalInputForm::TFocalInputForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FocalInputForm"));
    setWindowTitle(QStringLiteral("Korvane"));
}

TStoreRecallInputForm::TStoreRecallInputForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("StoreRecallInputForm"));
    setWindowTitle(QStringLiteral("Korvane"));
}

} // namespace korvane
