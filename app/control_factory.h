#pragma once

#include "app/screen_layouts.h"
#include "common/constants.h"

#include <QColor>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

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
// Colours a toggle's panel (or a signal lamp): `on_colour` when on, the button face when off.
void showToggle(QWidget& panel, bool on, const QColor& on_colour);

// Makes every control of `controls` in `parent`, each as its kind is made.
void buildControls(QWidget* parent, std::span<const ControlDesign> controls);

// Makes a screen's panel, hidden, at the tool panels' place, with all its controls.
QWidget* buildScreenPanel(QWidget* window, const ScreenLayout& layout);

// A control under `parent` by its object name; none when there is no such control.
template <typename Control = QWidget> Control* named(const QWidget& parent, const char* name) {
    return parent.findChild<Control*>(QString::fromLatin1(name));
}

// Runs `handler` on each click of the button named `name` under `parent`.
void connectClick(QWidget& parent, const char* name, std::function<void()> handler);

} // namespace korvane
