#pragma once

#include <QLabel>
#include <QTimer>

namespace korvane {

// A line of text across the top of the camera picture that tells the operator what happened
// (a file written, a controller that restarted) without a box to dismiss; it goes by itself.
class NoticeLine : public QLabel {
  public:
    explicit NoticeLine(QWidget* parent);

    void showNotice(const QString& text, int duration_ms);

  private:
    QTimer hide_timer_;
};

// How long a notice stays: a confirmation is read at a glance, a warning may be missed.
inline constexpr int ConfirmationNoticeMs = 8000;
inline constexpr int WarningNoticeMs = 30000;

} // namespace korvane
