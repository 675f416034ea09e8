/*
 * Paints the three kinds of overlay shape, each into its own widget rectangle, and passes a mouse
 * press, in widget coordinates, to an optional handler.
 */
#include "app/shape_widget.h"

#include <QMouseEvent>
#include <QPainter>

namespace korvane {

namespace {
constexpr int OutlineWidth = 2;
}

ShapeWidget::ShapeWidget(Kind kind, QWidget* parent) : QWidget(parent), kind_(kind) {
    // No background is filled, so the camera picture shows through every unpainted pixel of the
    // outline kinds.
    setAttribute(Qt::WA_NoSystemBackground);
}

void ShapeWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (kind_ == Kind::Line) {
        painter.fillRect(rect(), Qt::red);
        return;
    }
    if (kind_ == Kind::Region) {
        painter.setPen(QPen(Qt::cyan, 1));
        painter.setBrush(Qt::NoBrush);
        // Shrunk by one pixel at the right and bottom so the 1-px pen's edges fall inside the
        // widget.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        return;
    }
    painter.setPen(QPen(Qt::red, OutlineWidth));
    painter.setBrush(Qt::NoBrush);
    // Inset by 1 on every side so the 2-px pen, centred on the edge, stays inside the widget.
    painter.drawRect(rect().adjusted(1, 1, -1, -1));
}

void ShapeWidget::mousePressEvent(QMouseEvent* event) {
    // With no handler set, the press is ignored.
    if (mouse_down_) {
        mouse_down_(event->position().toPoint());
    }
}

} // namespace korvane
