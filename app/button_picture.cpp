/*
 * Turns a Picture into a square pixmap. Pictures from the icon set are rendered from their SVG
 * resource. The macro tulip is scaled from an image list, and the infinity sign is drawn as text.
 * PictureResourceOf supplies the path that RenderPicture loads. It returns nullptr for exactly the
 * three pictures that RenderPicture draws itself, so those must stay in RenderPicture's early
 * switch.
 */
#include "app/button_picture.h"

#include "display/icons.h"

#include <QFont>
#include <QPainter>
#include <QSvgRenderer>

namespace korvane {

namespace {

// Every picture starts transparent, so the button shows through around the icon or glyph.
QPixmap emptyPixmap(int size_px) {
    QPixmap pixmap(size_px, size_px);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// Draws the ∞ glyph bold, with a pixel size equal to the side of the square, centred, in a fixed
// dark grey.
QPixmap infinitySign(int size_px) {
    QPixmap pixmap = emptyPixmap(size_px);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font = painter.font();
    font.setPixelSize(size_px);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(0x23, 0x26, 0x29));
    painter.drawText(pixmap.rect(), Qt::AlignCenter, QStringLiteral("∞"));
    return pixmap;
}

// KeepAspectRatio fits the source inside the square, so a non-square source comes back shorter
// than size_px on one side rather than padded.
QPixmap tulip(int size_px) {
    return QPixmap::fromImage(ImageList2(MacroSymbolIndex))
        .scaled(size_px, size_px, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace

const char* PictureResourceOf(Picture picture) {
    switch (picture) {
    case Picture::Back:
        return ":/pictures/go-previous.svg";
    case Picture::Power:
        return ":/pictures/system-shutdown.svg";
    case Picture::Information:
        return ":/pictures/help-about.svg";
    case Picture::FocusMenu:
        return ":/pictures/zoom-select.svg";
    case Picture::Camera:
        return ":/pictures/camera-photo.svg";
    case Picture::GraphTools:
        return ":/pictures/view-statistics.svg";
    case Picture::Report:
        return ":/pictures/office-report.svg";
    case Picture::MeasureArea:
        return ":/pictures/select-rectangular.svg";
    case Picture::FullScreen:
        return ":/pictures/view-fullscreen.svg";
    case Picture::ZoomTracking:
        return ":/pictures/labplot-xy-curve.svg";
    case Picture::BarGraph:
        return ":/pictures/office-chart-bar.svg";
    case Picture::LineGraph:
        return ":/pictures/office-chart-line.svg";
    case Picture::GainDown:
        return ":/pictures/go-down.svg";
    case Picture::GainUp:
        return ":/pictures/go-up.svg";
    case Picture::GainAutomatic:
        return ":/pictures/zoom-fit-best.svg";
    case Picture::ZoomOut:
        return ":/pictures/zoom-out.svg";
    case Picture::ZoomIn:
        return ":/pictures/zoom-in.svg";
    case Picture::CrossHair:
        return ":/pictures/crosshairs.svg";
    case Picture::AreaSize:
        return ":/pictures/transform-crop.svg";
    case Picture::TopLine:
        return ":/pictures/go-top.svg";
    case Picture::Presets:
        return ":/pictures/bookmarks.svg";
    case Picture::Keypad:
        return ":/pictures/input-dialpad.svg";
    case Picture::Unit:
        return ":/pictures/measure.svg";
    case Picture::LensMemory:
        return ":/pictures/document-save.svg";
    case Picture::Reference:
        return ":/pictures/flag.svg";
    case Picture::AddPoint:
        return ":/pictures/list-add.svg";
    case Picture::StepBack:
        return ":/pictures/edit-undo.svg";
    case Picture::DeleteAll:
        return ":/pictures/edit-delete.svg";
    case Picture::TableView:
        return ":/pictures/view-list-details.svg";
    // Both step buttons share the right-pointing triangle, and RenderPicture mirrors it for
    // StepLeft. CrossHair and AutoFocus also share a file, as do DeleteAll and ClearCurve.
    case Picture::StepLeft:
    case Picture::StepRight:
        return ":/pictures/media-playback-start.svg";
    case Picture::CoarseLeft:
        return ":/pictures/media-seek-backward.svg";
    case Picture::CoarseRight:
        return ":/pictures/media-seek-forward.svg";
    case Picture::ToStart:
        return ":/pictures/media-skip-backward.svg";
    case Picture::ToEnd:
        return ":/pictures/media-skip-forward.svg";
    case Picture::Stop:
        return ":/pictures/process-stop.svg";
    case Picture::ThroughFocus:
        return ":/pictures/adjustcurves.svg";
    case Picture::AutoFocus:
        return ":/pictures/crosshairs.svg";
    case Picture::ClearCurve:
        return ":/pictures/edit-delete.svg";
    case Picture::ScaleCheck:
        return ":/pictures/view-calendar-tasks.svg";
    // These three have no file. A new drawn picture needs a case both here and in RenderPicture's
    // first switch, or it would be rendered from a null path.
    case Picture::None:
    case Picture::Macro:
    case Picture::Infinity:
        break;
    }
    return nullptr;
}

QPixmap RenderPicture(Picture picture, int size_px) {
    switch (picture) {
    case Picture::None:
        // A default-constructed QPixmap is null, so callers can tell that there is no picture.
        return {};
    case Picture::Macro:
        return tulip(size_px);
    case Picture::Infinity:
        return infinitySign(size_px);
    default:
        break;
    }
    // Only icon-set pictures reach this point, so PictureResourceOf returns a path for every one
    // of them.
    QPixmap pixmap = emptyPixmap(size_px);
    QSvgRenderer renderer(QString::fromLatin1(PictureResourceOf(picture)));
    QPainter painter(&pixmap);
    // Translating by the width and then scaling x by -1 mirrors the drawing about the square's
    // vertical centre, so it still lands inside the pixmap.
    if (picture == Picture::StepLeft) {
        // The icon set has the single triangle pointing right only.
        painter.translate(size_px, 0);
        painter.scale(-1, 1);
    }
    // The SVG is drawn into the whole square. The painter still holds the pixmap until it goes out
    // of scope at the return.
    renderer.render(&painter, QRectF(pixmap.rect()));
    return pixmap;
}

} // namespace korvane
