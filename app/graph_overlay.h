#pragma once

class QLabel;
class QTableWidget;
class QWidget;

namespace korvane {

// A view that stands over the graph area (`PaintBox1`'s panel): filled, with a bold title line
// and a read-only table under it, its columns sharing the width.
struct GraphOverlay {
    QWidget* panel = nullptr;
    QLabel* title = nullptr;
    QTableWidget* table = nullptr;
};

// Builds one over `window`'s graph area, `height_px` high, hidden, its table `table_height_px`
// high; the names are the panel's and the table's object names.
GraphOverlay MakeGraphOverlay(QWidget& window, const char* panel_name, int height_px,
                              const char* table_name, int columns, int table_height_px);

} // namespace korvane
