#include "app/control_factory.h"

#include "app/paint_box.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace korvane {

QWidget* makePanel(QWidget* parent, const char* name, QRect geometry, const QColor& colour) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setGeometry(geometry);
    if (colour.isValid()) {
        panel->setAutoFillBackground(true);
        QPalette palette = panel->palette();
        palette.setColor(QPalette::Window, colour);
        panel->setPalette(palette);
    }
    return panel;
}

QPushButton* makeButton(QWidget* parent, const char* name, QPoint position, const QString& caption,
                        QSize size) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(QRect(position, size));
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QLineEdit* makeEdit(QWidget* parent, const char* name, QRect geometry, const QColor& colour) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setGeometry(geometry);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    if (colour.isValid()) {
        QPalette palette = edit->palette();
        palette.setColor(QPalette::Base, colour);
        edit->setPalette(palette);
    }
    return edit;
}

PaintBox* makePaintBox(QWidget* parent, const char* name, QRect geometry) {
    auto* box = new PaintBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(geometry);
    return box;
}

QLabel* makeLabel(QWidget* parent, const char* name, QPoint position, const QString& caption) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->move(position);
    return label;
}

QPushButton* makeToggle(QWidget* parent, const char* panel_name, const char* button_name, int x,
                        const QString& caption) {
    constexpr int margin = (ToggleSize - ButtonSize) / 2;
    QWidget* panel = makePanel(parent, panel_name, {x, 1, ToggleSize, ToggleSize}, ButtonFace);
    return makeButton(panel, button_name, {margin, margin}, caption);
}

} // namespace korvane
