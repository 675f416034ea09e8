/*
 * Draws a history of samples as two curves, component 0 in red labelled H and component 1 in amber
 * labelled V, on a white image of the requested size. A value scale of ScaleSteps+1 grey lines is
 * labelled from 0 up to a rounded top above the largest value. The sample axis is labelled at
 * samples 1, 100, 200 and 300. The font size, the margins and the legend all scale with the image
 * size.
 */
#include "reports/history_plot.h"

#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace korvane {

namespace {

const QColor HorizontalColour(0xD0, 0x00, 0x00);
const QColor VerticalColour(0xC0, 0x90, 0x00);
constexpr int ScaleSteps = 5;

// A round top for the value scale: 1, 2 or 5 times a power of ten.
double roundTop(double largest) {
    // An all-zero or negative history still gets a top of 1, which keeps the divisions by `top`
    // below from dividing by zero.
    if (largest <= 0.0) {
        return 1.0;
    }
    const double power = std::pow(10.0, std::floor(std::log10(largest)));
    // For example, a largest value of 37 gives a power of 10; 10 and 20 fall short, so 50 is
    // returned.
    for (double step : {1.0, 2.0, 5.0, 10.0}) {
        if (step * power >= largest) {
            return step * power;
        }
    }
    // This is reached only if floating-point rounding leaves even 10 times the power just below
    // `largest`.
    return 10.0 * power;
}

} // namespace

QImage DrawContrastHistory(const MeetWaardenArray& MeetWaarden, QSize size_px) {
    QImage picture(size_px, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing, true);
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    // The font is one twenty-second of the image height, but never below 8 px; a 440 px image
    // gives 20 px.
    font.setPixelSize(std::max(8, size_px.height() / 22));
    painter.setFont(font);

    const int text_height = painter.fontMetrics().height();
    // The left margin fits a five-digit label plus 10 px, and the right margin leaves 80 px and
    // four text heights for the legend. One text line is left above the plot and two below it for
    // the sample labels.
    const QRectF plot(painter.fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 10.0,
                      text_height, size_px.width() - 80.0 - text_height * 4,
                      size_px.height() - 3.0 * text_height);
    double largest = 0.0;
    for (const MeetSample& sample : MeetWaarden) {
        largest = std::max({largest, sample[0], sample[1]});
    }
    const double top = roundTop(largest);

    painter.setPen(QPen(QColor(0xC8, 0xC8, 0xC8), 1));
    for (int step = 0; step <= ScaleSteps; ++step) {
        // Step 0 is the bottom edge and step ScaleSteps the top; with a top of 50, the labels read
        // 0, 10, 20, 30, 40 and 50.
        const double y = plot.bottom() - plot.height() * step / ScaleSteps;
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        // The pen turns black for the label and back to grey for the next grid line.
        painter.setPen(Qt::black);
        painter.drawText(QRectF(0, y - text_height / 2.0, plot.left() - 6, text_height),
                         Qt::AlignRight | Qt::AlignVCenter,
                         QString::number(top * step / ScaleSteps, 'g', 4));
        painter.setPen(QPen(QColor(0xC8, 0xC8, 0xC8), 1));
    }
    painter.setPen(QPen(Qt::black, 2));
    painter.drawRect(plot);
    for (int sample : {1, 100, 200, 300}) {
        // Sample 1 lands on the left edge and sample HistorySamples on the right.
        const double x = plot.left() + plot.width() * (sample - 1) / (HistorySamples - 1);
        painter.drawText(QRectF(x - 40, plot.bottom() + 2, 80, text_height), Qt::AlignHCenter,
                         QString::number(sample));
    }

    for (const auto& [component, colour] :
         {std::pair{std::size_t{0}, HorizontalColour}, std::pair{std::size_t{1}, VerticalColour}}) {
        QPolygonF curve;
        curve.reserve(HistorySamples);
        for (int i = MeetWaardenArray::first_index; i <= MeetWaardenArray::last_index; ++i) {
            const double x = plot.left() + plot.width() * (i - 1) / (HistorySamples - 1);
            // A negative value is drawn on the bottom line rather than below the plot.
            const double value = std::clamp(MeetWaarden[i][component], 0.0, top);
            curve << QPointF(x, plot.bottom() - plot.height() * value / top);
        }
        painter.setPen(QPen(colour, 3));
        painter.drawPolyline(curve);
    }
    // The legend sits in the right margin left free when the plot rectangle was laid out.
    const double legend_x = plot.right() + 12;
    painter.setPen(HorizontalColour);
    painter.drawText(QPointF(legend_x, plot.top() + text_height), QStringLiteral("H"));
    painter.setPen(VerticalColour);
    painter.drawText(QPointF(legend_x, plot.top() + 2.2 * text_height), QStringLiteral("V"));
    return picture;
}

} // namespace korvane
