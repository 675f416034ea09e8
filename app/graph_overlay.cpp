/*
 * Builds an overlay for the graph area: a panel whose parent is the parent of the window's
 * `PaintBox1`, a bold title label across its top, and under the title a table that cannot be
 * edited or selected. The panel starts hidden. Callers keep the returned pointers and may resize,
 * rename or retitle the widgets; Qt owns them through their parents.
 */
#include "app/graph_overlay.h"

#include "app/control_factory.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>

namespace korvane {

GraphOverlay MakeGraphOverlay(QWidget& window, const char* panel_name, int height_px,
                              const char* table_name, int columns, int table_height_px) {
    // The overlay's parent is `PaintBox1`'s parent, not `PaintBox1` itself, so it sits beside the
    // graph in the same container and can be raised above it.
    QWidget* graph_panel = named<QWidget>(window, "PaintBox1")->parentWidget();
    GraphOverlay overlay;
    overlay.panel = new QWidget(graph_panel);
    overlay.panel->setObjectName(QString::fromLatin1(panel_name));
    overlay.panel->setGeometry(2, 2, 368, height_px);
    overlay.panel->setAutoFillBackground(true);
    overlay.title = new QLabel(overlay.panel);
    overlay.title->setGeometry(6, 4, 356, 20);
    QFont title_font = overlay.title->font();
    title_font.setBold(true);
    overlay.title->setFont(title_font);

    overlay.table = new QTableWidget(0, columns, overlay.panel);
    overlay.table->setObjectName(QString::fromLatin1(table_name));
    overlay.table->setGeometry(4, 28, 360, table_height_px);
    overlay.table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    overlay.table->setSelectionMode(QAbstractItemView::NoSelection);
    overlay.table->verticalHeader()->hide();
    overlay.table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    overlay.panel->hide();
    return overlay;
}

} // namespace korvane
