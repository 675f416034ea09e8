/*
 * Paints a bar showing value_ as a share of minimum_..maximum_, filled from the left or, when
 * vertical, from the bottom, with the shown number optionally centred on it. The setters go
 * through change(); setRange repaints only when the range actually differs.
 */
#include "platform/bar_indicator.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <utility>

namespace korvane {

BarIndicator::BarIndicator(QWidget* parent) : QWidget(parent) {
    // Every pixel is painted each time, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// A reversed range is swapped, so setRange(10, 0) stores 0..10.
void BarIndicator::setRange(int minimum, int maximum) {
    if (minimum > maximum) {
        std::swap(minimum, maximum);
    }
    if (minimum == minimum_ && maximum == maximum_) {
        return;
    }
    minimum_ = minimum;
    maximum_ = maximum;
    update();
}

void BarIndicator::setValue(int value) {
    change(value_, value);
}

void BarIndicator::setVertical(bool vertical) {
    change(vertical_, vertical);
}

void BarIndicator::setBarColour(const QColor& colour) {
    change(bar_colour_, colour);
}

void BarIndicator::setShowText(bool show_text) {
    change(show_text_, show_text);
}

void BarIndicator::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect area = rect();
    painter.fillRect(area, QColor(32, 32, 32));

    // Values outside the range are clamped, and the text shows the clamped value. Example: range
    // 0..200, value 50, width 101 gives fraction 0.25 and int(25.25 + 0.5) = 25 filled pixels; an
    // empty range fills nothing.
    const int shown = std::clamp(value_, minimum_, maximum_);
    const double fraction =
        maximum_ > minimum_ ? static_cast<double>(shown - minimum_) / (maximum_ - minimum_) : 0.0;
    if (vertical_) {
        const int filled_px = static_cast<int>(area.height() * fraction + 0.5);
        painter.fillRect(area.left(), area.bottom() + 1 - filled_px, area.width(), filled_px,
                         bar_colour_);
    } else {
        const int filled_px = static_cast<int>(area.width() * fraction + 0.5);
        painter.fillRect(area.left(), area.top(), filled_px, area.height(), bar_colour_);
    }

    if (show_text_) {
        painter.setPen(Qt::white);
        painter.drawText(area, Qt::AlignCenter, QString::number(shown));
    }
}

} // namespace korvane
