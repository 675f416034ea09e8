#include "app/paint_box.h"

#include <QMouseEvent>
#include <QPainter>

namespace korvane {

PaintBox::PaintBox(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PaintBox::setImage(QImage image) {
    image_ = std::move(image);
    update();
}

void PaintBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (image_.isNull()) {
        painter.fillRect(rect(), palette().window());
        return;
    }
    if (stretch_) {
        painter.drawImage(rect(), image_);
    } else {
        painter.fillRect(rect(), palette().window());
        painter.drawImage(0, 0, image_);
    }
}

void PaintBox::mousePressEvent(QMouseEvent* event) {
    if (mouse_down_) {
        mouse_down_(event->button(), event->position().toPoint());
    }
}

void PaintBox::mouseMoveEvent(QMouseEvent* event) {
    if (mouse_move_) {
        mouse_move_(event->buttons() & Qt::LeftButton ? Qt::LeftButton : Qt::NoButton,
                    event->position().toPoint());
    }
}

void PaintBox::mouseReleaseEvent(QMouseEvent* event) {
    if (mouse_up_) {
        mouse_up_(event->button(), event->position().toPoint());
    }
}

} // namespace korvane
