#pragma once

#include "app/button_picture.h"
#include "app/caption_fit.h"

#include <QPushButton>

namespace korvane {

// A button with its picture above its caption, both sized to the button: the caption takes
// the largest font that fits and a second line where it needs one, the picture gives way to
// it. An icon set on the button (the error glyph) takes the picture's place.
class PictureButton : public QPushButton {
    Q_OBJECT

  public:
    PictureButton(const QString& caption, Picture picture, QWidget* parent);

    Picture picture() const { return picture_; }

    // How the current caption is set at the current size.
    CaptionLayout captionLayout() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    // The window's font at the size a caption starts from.
    QFont captionFont() const;

    struct Face {
        int picture_px = 0;
        QRect caption_box;
        CaptionLayout caption;
    };
    Face faceOf() const;

    Picture picture_;
    mutable QPixmap rendered_;
};

} // namespace korvane
