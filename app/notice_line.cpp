#include "app/notice_line.h"

namespace korvane {

namespace {

constexpr int notice_left_px = 24; // right of the lamp in the picture's corner
constexpr int notice_top_px = 4;
constexpr int notice_margin_px = 6;

} // namespace

NoticeLine::NoticeLine(QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("NoticeLine"));
    // Notices quote file names and damaged lines: a "<" in them is text, never markup.
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAutoFillBackground(true);
    setMargin(notice_margin_px);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::black);
    colours.setColor(QPalette::WindowText, Qt::yellow);
    setPalette(colours);
    QFont larger = font();
    larger.setPointSize(larger.pointSize() + 3);
    setFont(larger);
    hide_timer_.setSingleShot(true);
    connect(&hide_timer_, &QTimer::timeout, this, &QWidget::hide);
    hide();
}

void NoticeLine::showNotice(const QString& text, int duration_ms) {
    const int width_px = parentWidget()->width() - notice_left_px - notice_top_px;
    setText(text);
    setFixedWidth(width_px);
    setFixedHeight(heightForWidth(width_px));
    move(notice_left_px, notice_top_px);
    show();
    raise();
    hide_timer_.start(duration_ms);
}

} // namespace korvane
