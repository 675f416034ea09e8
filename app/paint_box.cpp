#include "app/paint_box.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace korvane {

PaintBox::PaintBox(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PaintBox::setImage(QImage image) {
    image_ = std::move(image);
    update();
}

// The region to paint is cut by the opaque controls over the picture (the video-level square);
// a clip of that shape sends Qt's image drawing down its span path, which hands each picture to
// its thread pool. Painted one rectangle of the region at a time, every clip is a rectangle and
// the picture is a plain copy on this thread.
void PaintBox::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    for (const QRect& part : event->region()) {
        painter.setClipRect(part);
        if (image_.isNull()) {
            painter.fillRect(part, palette().window());
        } else if (stretch_) {
            painter.drawImage(rect(), image_);
        } else {
            // An opaque image covering the part hides whatever the fill would leave.
            if (image_.hasAlphaChannel() || !image_.rect().contains(part)) {
                painter.fillRect(part, palette().window());
            }
            painter.drawImage(0, 0, image_);
        }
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
