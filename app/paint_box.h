#pragma once

#include <QImage>
#include <QWidget>

#include <functional>

namespace korvane {

// A drawn area: shows an image drawn elsewhere, copied as it is; paints nothing of its own.
// With `stretch` the image is scaled to the widget, as the camera picture is.
class PaintBox : public QWidget {
  public:
    using MouseHandler = std::function<void(Qt::MouseButton button, QPoint position)>;

    explicit PaintBox(QWidget* parent = nullptr);

    void setImage(QImage image);
    const QImage& image() const { return image_; }
    void setStretch(bool stretch) { stretch_ = stretch; }

    void setMouseDownHandler(MouseHandler handler) { mouse_down_ = std::move(handler); }
    void setMouseMoveHandler(MouseHandler handler) { mouse_move_ = std::move(handler); }
    void setMouseUpHandler(MouseHandler handler) { mouse_up_ = std::move(handler); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    QImage image_;
    bool stretch_ = false;
    MouseHandler mouse_down_;
    MouseHandler mouse_move_;
    MouseHandler mouse_up_;
};

} // namespace korvane
