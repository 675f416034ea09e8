#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

namespace korvane {

// Where a message box opens while a dialog waits for its answer (a keypad refusing a
// distance): beside the dialog, right of it where the screen has room, else left, else above
// or below, so that the message never hides the keys the operator types on next. None when
// the screen has room on no side; the box is then centred as usual.
std::optional<QPoint> MessageBesideDialog(const QRect& dialog_px, const QSize& message_px,
                                          const QRect& screen_px);

} // namespace korvane
