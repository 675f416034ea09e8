/*
 * Walks every visible child of a shown window and reports, one readable line each, layout faults a
 * person would see. Each widget not nested inside another control is checked for lying outside its
 * parent's rectangle. Controls are then sampled on a three-pixel grid, asking the window which
 * widget is topmost at each point, to count points shown, hidden behind an opaque background, or
 * covered by a named widget. Only controls with at least one shown point get their texts measured
 * against the room their widget gives them. Geometry is read as it stands, so the window must be
 * laid out before the call.
 */
#include "tests/app/layout_findings.h"

#include "app/paint_box.h"
#include "app/picture_button.h"
#include "app/shape_widget.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QStyle>
#include <QTableWidget>
#include <QTextEdit>
#include <QWidget>

#include <map>

namespace korvane {

namespace {

// Spacing of the coverage grid in both directions: a 10 x 7 px control is sampled at x 0, 3, 6, 9
// and y 0, 3, 6, twelve points. Overlaps thinner than this can fall between samples.
constexpr int sample_step_px = 3;

// Unnamed widgets fall back to their class name, so two unnamed widgets of one class share a
// single key in Coverage::covered_by.
std::string nameOf(const QWidget* widget) {
    return widget->objectName().isEmpty() ? std::string(widget->metaObject()->className())
                                          : widget->objectName().toStdString();
}

// The controls a technician presses or reads; panels only hold them, shapes are drawn over the
// camera picture on purpose.
bool isControl(const QWidget* widget) {
    // Tested before the list below, so a shape is left out even where it would match one of those
    // kinds.
    if (dynamic_cast<const ShapeWidget*>(widget) != nullptr) {
        return false;
    }
    // inherits() matches by meta-object class name, so subclasses of BarIndicator count too.
    return qobject_cast<const QAbstractButton*>(widget) != nullptr ||
           qobject_cast<const QLineEdit*>(widget) != nullptr ||
           qobject_cast<const QTextEdit*>(widget) != nullptr ||
           qobject_cast<const QComboBox*>(widget) != nullptr ||
           qobject_cast<const QLabel*>(widget) != nullptr ||
           qobject_cast<const QProgressBar*>(widget) != nullptr ||
           qobject_cast<const QTableWidget*>(widget) != nullptr ||
           dynamic_cast<const PaintBox*>(widget) != nullptr ||
           widget->inherits("korvane::BarIndicator");
}

// A control inside another control (a table's viewport, a combo box's line) is part of it.
bool insideAnotherControl(const QWidget* widget, const QWidget& window) {
    // Starts at the parent and stops before the window, so neither the widget itself nor the
    // window is ever tested; a chain that never reaches the window ends at null.
    for (const QWidget* up = widget->parentWidget(); up != nullptr && up != &window;
         up = up->parentWidget()) {
        if (isControl(up)) {
            return true;
        }
    }
    return false;
}

// Returns the first widget from a upwards that is b or contains b, so a is returned when it
// already holds b; null when they share no tree.
const QWidget* commonAncestor(const QWidget* a, const QWidget* b) {
    for (const QWidget* up = a; up != nullptr; up = up->parentWidget()) {
        if (up == b || up->isAncestorOf(b)) {
            return up;
        }
    }
    return nullptr;
}

// Whether something between `top` and the ancestor both share paints a background of its own:
// then what lies below is hidden, not shown through.
bool behindOpaque(const QWidget* top, const QWidget* shared) {
    // Stops before `shared`, so the common ancestor's own background, lying under both, never
    // counts; a null `shared` walks to the top.
    for (const QWidget* up = top; up != nullptr && up != shared; up = up->parentWidget()) {
        if (up->autoFillBackground()) {
            return true;
        }
    }
    return false;
}

// Shown: the control or its own family is topmost; DesignedOverlay: something drawn over a
// PaintBox within its own area; Hidden: behind an opaque background; Covered: under a see-through
// widget, which is then named.
enum class PointState { Shown, DesignedOverlay, Hidden, Covered };

// Per-control tally of sample points; Shown and DesignedOverlay both add to shown, and covered_by
// counts points per covering widget's name.
struct Coverage {
    int shown = 0;
    int hidden = 0;
    std::map<std::string, int> covered_by;
};

// The window's area (camera picture, graph, focus scale, a tool screen) a widget belongs to.
const QWidget* areaOf(const QWidget* widget, const QWidget& window) {
    // Climbs to the ancestor that is a direct child of the window; a direct child is returned as
    // it is.
    while (widget->parentWidget() != nullptr && widget->parentWidget() != &window) {
        widget = widget->parentWidget();
    }
    return widget;
}

PointState stateAt(const QWidget& window, const QWidget* control, QPoint window_point,
                   std::string& by) {
    // childAt takes window coordinates and gives the deepest visible child there; null means only
    // the window itself is at that point.
    const QWidget* top = window.childAt(window_point);
    // An ancestor being topmost means nothing lies over the control at this point, so it counts as
    // shown like the control or its own children.
    if (top == nullptr || top == control || control->isAncestorOf(top) ||
        top->isAncestorOf(control)) {
        return PointState::Shown;
    }
    // Read-outs, views and shapes stand on their own area's drawing by design.
    if (dynamic_cast<const PaintBox*>(control) != nullptr &&
        areaOf(top, window) == areaOf(control, window)) {
        return PointState::DesignedOverlay;
    }
    // When nothing between top and the shared ancestor fills its background, the control would
    // show through, so top is reported as covering it.
    if (behindOpaque(top, commonAncestor(control, top))) {
        return PointState::Hidden;
    }
    by = nameOf(top);
    return PointState::Covered;
}

Coverage coverageOf(const QWidget& window, const QWidget* control) {
    Coverage coverage;
    // Clipping to the window skips points outside it; a control wholly outside gives an empty
    // rectangle, no samples and all tallies at zero.
    const QRect area(control->mapTo(&window, QPoint(0, 0)), control->size());
    const QRect visible = area.intersected(window.rect());
    for (int y = visible.top(); y <= visible.bottom(); y += sample_step_px) {
        for (int x = visible.left(); x <= visible.right(); x += sample_step_px) {
            std::string by;
            switch (stateAt(window, control, {x, y}, by)) {
            case PointState::Shown:
            case PointState::DesignedOverlay:
                ++coverage.shown;
                break;
            case PointState::Hidden:
                ++coverage.hidden;
                break;
            case PointState::Covered:
                ++coverage.covered_by[by];
                break;
            }
        }
    }
    return coverage;
}

int textWidth(const QFontMetrics& metrics, const QString& text) {
    return metrics.horizontalAdvance(text);
}

// Appends one finding per cut text; the first matching widget kind decides the rule, and a control
// of none of these kinds adds nothing.
void checkTexts(const QWidget* control, std::vector<std::string>& findings) {
    const std::string name = nameOf(control);
    const auto cut = [&](const QString& text) {
        findings.push_back(name + " cuts \"" + text.toStdString() + "\"");
    };
    if (const auto* button = qobject_cast<const PictureButton*>(control)) {
        // PictureButton reports fit from its own caption layout, so nothing is measured here.
        if (!button->captionLayout().fits) {
            cut(button->text());
        }
        return;
    }
    if (const auto* edit = qobject_cast<const QLineEdit*>(control)) {
        const QMargins margins = edit->textMargins();
        // The frame and the line edit's own two-pixel inner margin on each side.
        const int frame_px =
            edit->hasFrame()
                ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit)
                : 0;
        // With contents 100 px wide, no text margins and a 1 px frame: 100 - 0 - 0 - 2 - 4 = 94
        // px, so a text 95 px wide is reported.
        const int room =
            edit->contentsRect().width() - margins.left() - margins.right() - 2 * frame_px - 4;
        if (textWidth(edit->fontMetrics(), edit->text()) > room) {
            cut(edit->text());
        }
        return;
    }
    if (qobject_cast<const QCheckBox*>(control) != nullptr ||
        qobject_cast<const QRadioButton*>(control) != nullptr) {
        const auto* button = qobject_cast<const QAbstractButton*>(control);
        // The size hint covers indicator and caption together; any width below it clips the
        // caption.
        if (button->sizeHint().width() > button->width()) {
            cut(button->text());
        }
        return;
    }
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        // Word-wrapped and picture labels are skipped; others must fit both their hint width and
        // one line's height.
        if (!label->wordWrap() && label->pixmap().isNull() &&
            (label->sizeHint().width() > label->width() ||
             label->fontMetrics().height() > label->height())) {
            cut(label->text());
        }
        return;
    }
    if (const auto* table = qobject_cast<const QTableWidget*>(control)) {
        const QFontMetrics metrics(table->font());
        // The item's text margin on each side, as the style draws it.
        const int margin =
            table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1;
        for (int row = 0; row < table->rowCount(); ++row) {
            for (int column = 0; column < table->columnCount(); ++column) {
                const QTableWidgetItem* item = table->item(row, column);
                // Missing and empty cells are skipped. With a margin of 3 in a 50 px column, text
                // fits up to 50 - 6 - 1 = 43 px.
                if (item == nullptr || item->text().isEmpty()) {
                    continue;
                }
                // The grid line takes a pixel of each cell.
                if (textWidth(metrics, item->text()) + 2 * margin + 1 >
                        table->columnWidth(column) ||
                    metrics.height() > table->rowHeight(row)) {
                    findings.push_back(name + " cuts \"" + item->text().toStdString() +
                                       "\": " + std::to_string(textWidth(metrics, item->text())) +
                                       " x " + std::to_string(metrics.height()) + " px in " +
                                       std::to_string(table->columnWidth(column)) + " x " +
                                       std::to_string(table->rowHeight(row)));
                }
            }
        }
        // Header lengths plus the other header's thickness when it is visible, compared with the
        // viewport; either sum larger means scrolling is needed to see every cell.
        const int columns_px =
            table->horizontalHeader()->length() +
            (table->verticalHeader()->isVisible() ? table->verticalHeader()->width() : 0);
        const int rows_px =
            table->verticalHeader()->length() +
            (table->horizontalHeader()->isVisible() ? table->horizontalHeader()->height() : 0);
        if (columns_px > table->viewport()->width() || rows_px > table->viewport()->height()) {
            findings.push_back(name + " does not show all its cells at once: " +
                               std::to_string(columns_px) + " x " + std::to_string(rows_px) +
                               " px in " + std::to_string(table->viewport()->width()) + " x " +
                               std::to_string(table->viewport()->height()));
        }
    }
}

} // namespace

std::vector<std::string> LayoutFindings(const QWidget& window) {
    std::vector<std::string> findings;
    // findChildren is recursive, so widgets nested in panels are visited too.
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        // Separate top-level windows parented to the form are skipped along with hidden widgets.
        if (!widget->isVisible() || widget->isWindow()) {
            continue;
        }
        // Parts of another control are judged with that control, not on their own.
        if (insideAnotherControl(widget, window)) {
            continue;
        }
        const QWidget* parent = widget->parentWidget();
        // geometry is in parent coordinates, so it is compared with the parent's own rect; a
        // single pixel past any edge is reported.
        if (!parent->rect().contains(widget->geometry())) {
            findings.push_back(nameOf(widget) + " reaches outside " + nameOf(parent));
        }
        // Panels and other holders are only checked for reaching outside.
        if (!isControl(widget)) {
            continue;
        }
        const Coverage coverage = coverageOf(window, widget);
        // One finding per covering name, in the map's name order.
        for (const auto& [by, points] : coverage.covered_by) {
            findings.push_back(nameOf(widget) + " is covered by " + by + " (" +
                               std::to_string(points) + " points)");
        }
        // Wholly shown or wholly hidden; only the camera picture may lie partly under a
        // screen, the preset screen rising over its foot.
        if (coverage.hidden > 0 && coverage.shown > 0 && nameOf(widget) != "Image1") {
            findings.push_back(nameOf(widget) + " is half hidden behind a screen");
        }
        // A control with no shown point has no visible text to measure.
        if (coverage.shown > 0) {
            checkTexts(widget, findings);
        }
    }
    return findings;
}

} // namespace korvane
