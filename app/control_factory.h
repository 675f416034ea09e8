#pragma once

#include "common/constants.h"

#include <QColor>
#include <QRect>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace korvane {

class PaintBox;

// The window's controls are made here, each named as the handlers and tests know it.
inline constexpr int ButtonSize = 41;

QWidget* makePanel(QWidget* parent, const char* name, QRect geometry, const QColor& colour = {});
QPushButton* makeButton(QWidget* parent, const char* name, QPoint position, const QString& caption,
                        QSize size = {ButtonSize, ButtonSize});
QLineEdit* makeEdit(QWidget* parent, const char* name, QRect geometry, const QColor& colour = {});
QLabel* makeLabel(QWidget* parent, const char* name, QPoint position, const QString& caption);
PaintBox* makePaintBox(QWidget* parent, const char* name, QRect geometry);

// The colours of a toggle's panel: off, and on.
inline const QColor ButtonFace{0xF0, 0xF0, 0xF0};
inline const QColor ActiveColour{ActiefKleur.red, ActiefKleur.green, ActiefKleur.blue};

// The panel of a toggle: the button with a margin all round.
inline constexpr int ToggleSize = ButtonSize + 4;

// A 41 x 41 button on its own slightly larger panel at x, whose colour shows the button's state.
QPushButton* makeToggle(QWidget* parent, const char* panel_name, const char* button_name, int x,
                        const QString& caption);

} // namespace korvane
