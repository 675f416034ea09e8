#include "app/picture_button.h"

#include <QIcon>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>
#include <array>

namespace korvane {

namespace {

constexpr int FaceMargin_px = 2;
// Under the caption one pixel above the bevel's outline is enough: the lowest rows of a line are
// its letters' descent, blank but for the tails of g, p and y. The row gained lets an 11 pt line
// (18 px high) stand under a 20-pixel picture on a 41-pixel button.
constexpr int CaptionBottomMargin_px = 1;
// The size a caption starts from, above the window's 8 pt, to be read at arm's length: a short
// caption such as "Gain" is set in 15 px type with 12 px capitals (DejaVu Sans, where Tahoma is
// missing) instead of 11 px type with 8 px capitals.
constexpr int CaptionPointSize = 11;
// Picture sizes tried in turn when a caption shares the face: smaller pictures leave room for
// a larger font or a second line.
constexpr std::array<int, 3> SharedPictureSizes_px{20, 16, 12};

} // namespace

PictureButton::PictureButton(const QString& caption, Picture picture, QWidget* parent)
    : QPushButton(caption, parent), picture_(picture) {}

QFont PictureButton::captionFont() const {
    QFont caption = font();
    caption.setPointSize(std::max(caption.pointSize(), CaptionPointSize));
    return caption;
}

PictureButton::Face PictureButton::faceOf() const {
    const QRect inner =
        rect().adjusted(FaceMargin_px, FaceMargin_px, -FaceMargin_px, -FaceMargin_px);
    const bool has_picture = picture_ != Picture::None || !icon().isNull();
    if (text().trimmed().isEmpty()) {
        // Nothing to set: an empty caption always fits.
        return {has_picture ? std::min(inner.width(), inner.height()) - 4 : 0,
                {},
                CaptionLayout{font().pointSize(), {}, true}};
    }
    const QRect face = inner.adjusted(0, 0, 0, FaceMargin_px - CaptionBottomMargin_px);
    if (!has_picture) {
        return {0, face, FitCaption(text(), captionFont(), face.size())};
    }
    Face best;
    for (int point_size = captionFont().pointSize(); point_size >= SmallestCaptionPointSize;
         --point_size) {
        QFont sized = font();
        sized.setPointSize(point_size);
        for (int picture_px : SharedPictureSizes_px) {
            const QRect box = face.adjusted(0, picture_px, 0, 0);
            CaptionLayout caption = FitCaption(text(), sized, box.size());
            if (caption.fits && caption.point_size == point_size) {
                return {picture_px, box, caption};
            }
            best = {picture_px, box, caption};
        }
    }
    return best;
}

CaptionLayout PictureButton::captionLayout() const {
    return faceOf().caption;
}

void PictureButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    option.icon = QIcon();
    painter.drawControl(QStyle::CE_PushButtonBevel, option);

    const Face face = faceOf();
    const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
    if (face.picture_px > 0) {
        QPixmap pixmap;
        if (!icon().isNull()) {
            pixmap = icon().pixmap(QSize(face.picture_px, face.picture_px), mode);
        } else {
            if (rendered_.width() != face.picture_px) {
                rendered_ = RenderPicture(picture_, face.picture_px);
            }
            pixmap = QIcon(rendered_).pixmap(QSize(face.picture_px, face.picture_px), mode);
        }
        const int top =
            face.caption.lines.isEmpty() ? (height() - face.picture_px) / 2 : FaceMargin_px + 1;
        painter.drawPixmap((width() - face.picture_px) / 2, top, pixmap);
    }
    if (face.caption.lines.isEmpty()) {
        return;
    }
    QFont sized = font();
    sized.setPointSize(face.caption.point_size);
    sized.setStretch(face.caption.stretch);
    painter.setFont(sized);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(face.caption_box, Qt::AlignCenter, face.caption.lines.join(QLatin1Char('\n')));
}

} // namespace korvane
