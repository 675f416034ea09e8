#pragma once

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

} // namespace korvane
