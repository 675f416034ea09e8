/*
 * Picks where a message box opens next to a dialog: four positions are tried in order, and the
 * first that lies wholly on the screen and clear of the dialog wins.
 */
#include "platform/message_placement.h"

#include <algorithm>

namespace korvane {

std::optional<QPoint> MessageBesideDialog(const QRect& dialog_px, const QSize& message_px,
                                          const QRect& screen_px) {
    constexpr int gap_px = 4;
    // Level with the dialog's top (or its left edge), kept on the screen.
    const int top =
        std::clamp(dialog_px.top(), screen_px.top(), screen_px.bottom() + 1 - message_px.height());
    const int left =
        std::clamp(dialog_px.left(), screen_px.left(), screen_px.right() + 1 - message_px.width());
    // right() + 1 is the first column past the dialog, so a dialog over columns 600 to 799 puts
    // the right-hand box at 804.
    const QPoint candidates[] = {
        {dialog_px.right() + 1 + gap_px, top},
        {dialog_px.left() - gap_px - message_px.width(), top},
        {left, dialog_px.top() - gap_px - message_px.height()},
        {left, dialog_px.bottom() + 1 + gap_px},
    };
    for (const QPoint& at : candidates) {
        const QRect box(at, message_px);
        if (screen_px.contains(box) && !box.intersects(dialog_px)) {
            return at;
        }
    }
    return std::nullopt;
}

} // namespace korvane
