/*
 * Paints the window's small icons with QPainter on each call instead of loading them: three 32 x
 * 32 symbols on black behind ImageList2 and five 21 x 21 red badges with white text behind
 * ImageList1. Both return a null QImage for an index they do not know.
 */
#include "display/icons.h"

#include <QPainter>
#include <QPainterPath>

#include <array>

namespace korvane {

namespace {

QImage macroTulip() {
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x20, 0xB0, 0x20), 2));
    painter.drawLine(16, 30, 16, 16);
    painter.drawLine(16, 26, 10, 21);
    // The bloom: three points across the top, closed by two curves into a rounded cup whose bottom
    // at y 18 meets the stem.
    QPainterPath bloom;
    bloom.moveTo(8, 6);
    bloom.lineTo(12, 10);
    bloom.lineTo(16, 4);
    bloom.lineTo(20, 10);
    bloom.lineTo(24, 6);
    bloom.cubicTo(25, 14, 22, 18, 16, 18);
    bloom.cubicTo(10, 18, 7, 14, 8, 6);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xFF, 0x8C, 0x00));
    painter.drawPath(bloom);
    return image;
}

QImage errorGlyph() {
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0xD0, 0x10, 0x10));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(2, 2, 28, 28);
    // A white cross with round ends over the red disc.
    painter.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(10, 10, 22, 22);
    painter.drawLine(22, 10, 10, 22);
    return image;
}

QImage warningTriangle() {
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xFF, 0x00, 0x00));
    painter.drawPolygon(QPolygon({QPoint(16, 2), QPoint(30, 29), QPoint(2, 29)}));
    // A white exclamation mark, bar and dot, inside the triangle.
    painter.setBrush(Qt::white);
    painter.drawRect(14, 11, 4, 10);
    painter.drawEllipse(14, 23, 4, 4);
    return image;
}

} // namespace

QImage ImageList2(int index) {
    switch (index) {
    case MacroSymbolIndex:
        return macroTulip();
    case ErrorGlyphIndex:
        return errorGlyph();
    case WarningSymbolIndex:
        return warningTriangle();
    default:
        return {};
    }
}

QImage ImageList1(int index) {
    static constexpr std::array<const char*, 5> badges = {"1.3x", "2.0x", "1.5", "1.85", "1.65"};
    // Outside 0 to 4 there is no badge.
    if (index < 0 || index >= static_cast<int>(badges.size())) {
        return {};
    }
    QImage image(21, 21, QImage::Format_RGB32);
    image.fill(QColor(0xFF, 0x00, 0x00));
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Sans Condensed"));
    font.setStyleHint(QFont::SansSerif);
    // Bold 8-pixel text so figures such as 1.85 fit the 21-pixel square.
    font.setPixelSize(8);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(image.rect(), Qt::AlignCenter,
                     QString::fromLatin1(badges[static_cast<std::size_t>(index)]));
    return image;
}

} // namespace korvane
