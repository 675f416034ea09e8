#pragma once

#include <QWidget>

#include <functional>

namespace korvane {

// A shape over the camera picture: the measure-area rectangle (a red outline through which
// the picture shows), a cross-hair line (filled red) or a region the MTF is measured in (a thin
// cyan outline).
class ShapeWidget : public QWidget {
  public:
    enum class Kind { Outline, Line, Region };
    using MouseHandler = std::function<void(QPoint position)>;

    ShapeWidget(Kind kind, QWidget* parent);
    void setMouseDownHandler(MouseHandler handler) { mouse_down_ = std::move(handler); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    Kind kind_;
    MouseHandler mouse_down_;
};

} // namespace korvane
