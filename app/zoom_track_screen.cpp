/*
 * Builds the zoom-tracking bar, Panel18, from its screen layout, and a hidden view, Panel19, that
 * holds a graph paint box and a table, then wires the buttons to handlers. The points and the
 * ZTgraph flag, which marks the view as shown, live in the shared KorvaneState. Each handler
 * changes them through the zoom-track functions and then refreshes the point fields and the view.
 * The hooks hand the window's own tasks back to it: opening and leaving, errors, the keypad, graph
 * drawing and scale dragging. track_changed_ remembers unsaved changes, so endTrack reports a
 * track only once.
 */
#include "app/zoom_track_screen.h"

#include "app/control_factory.h"
#include "app/paint_box.h"
#include "display/zoom_track.h"
#include "display/zoom_track_graph.h"
#include "platform/dialogs.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>

namespace korvane {

namespace {

// The grey fills the label column and the first row of each point.
const QColor FixedCellColour(0xF0, 0xF0, 0xF0); // button face, as the header cells look
constexpr int GridRowHeight_px = 20;

} // namespace

ZoomTrackScreen::ZoomTrackScreen(QWidget& window, KorvaneState& state, Dialogs& dialogs,
                                 ZoomTrackHooks hooks)
    : state_(state), dialogs_(dialogs), hooks_(std::move(hooks)) {
    // The view stands where the focus scale does, and takes its place while shown.
    Panel19 = makePanel(&window, "Panel19", {2, 548, 1018, 218});
    PaintBox4 = makePaintBox(Panel19, "PaintBox4", {4, 3, 1009, 122});
    // The grid starts at 3 by 26 cells, but refreshView sets its real rows and columns from the
    // number of points.
    StringGrid1 = new QTableWidget(3, 26, Panel19);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setGeometry(4, 131, 1006, 84);
    // The view stays hidden until SpeedButton43 turns it on, and then it covers the focus scale.
    Panel19->hide();

    // The bar's buttons are looked up inside Panel18, but SpeedButton12 belongs to the main tools
    // and is looked up in the window.
    Panel18 = buildScreenPanel(&window, LayoutOf(Screen::ZoomTracking));
    connectClick(window, "SpeedButton12", [this] { SpeedButton12Click(); });
    connectClick(*Panel18, "BitBtn12", [this] { BitBtn12Click(); });
    connectClick(*Panel18, "SpeedButton3", [this] { SpeedButton3Click(); });
    connectClick(*Panel18, "SpeedButton10", [this] { SpeedButton10Click(); });
    connectClick(*Panel18, "SpeedButton55", [this] { SpeedButton55Click(); });
    connectClick(*Panel18, "BitBtn47", [this] { hooks_.go_to_infinity(); });
    connectClick(*Panel18, "SpeedButton1", [this] { hooks_.automatic_gain(); });
    connectClick(*Panel18, "SpeedButton43", [this] { SpeedButton43Click(); });
    // The point fields are taken from the built bar by name, so the layout must contain them.
    Edit8 = named<QLineEdit>(*Panel18, "Edit8");
    Edit9 = named<QLineEdit>(*Panel18, "Edit9");
    Edit11 = named<QLineEdit>(*Panel18, "Edit11");

    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->horizontalHeader()->setDefaultSectionSize(ZoomTrackHeaderWidth_px);
    StringGrid1->verticalHeader()->setDefaultSectionSize(GridRowHeight_px);
    // Two bands of rows share the grid's height: a row as high as the text, no higher.
    StringGrid1->verticalHeader()->setMinimumSectionSize(StringGrid1->fontMetrics().height());
    // Every point has its column in sight, so nothing to scroll.
    StringGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The cells show values only and cannot be edited.
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);

    // Only the x position is passed on, so dragging anywhere on the graph moves the target as the
    // scale does.
    PaintBox4->setMouseDownHandler(
        [this](Qt::MouseButton, QPoint at) { hooks_.press_scale(at.x()); });
    PaintBox4->setMouseMoveHandler(
        [this](Qt::MouseButton, QPoint at) { hooks_.drag_scale(at.x()); });
    PaintBox4->setMouseUpHandler([this](Qt::MouseButton, QPoint) { hooks_.release_scale(); });
}

void ZoomTrackScreen::SpeedButton12Click() {
    // Without the actuator there is no focus to track.
    if (state_.ErrorArray[ActuatorErrorSlot] != 0) {
        hooks_.show_error("IDS_101");
        return;
    }
    hooks_.open();
}

void ZoomTrackScreen::BitBtn12Click() {
    // The track is reported before the bar closes, while its points are still in the state that
    // endTrack checks.
    endTrack(true);
    hooks_.leave();
    Panel19->hide();
    hooks_.show_focus_scale(true);
    // The view is closed, so the next press of the view button opens it again.
    state_.ZTgraph = false;
}

void ZoomTrackScreen::SpeedButton3Click() {
    const auto refuse = [this] {
        dialogs_.showMessage(MessageKind::Information, hooks_.message_text("ZoomTrackFull"));
    };
    // Refused before the keypad opens, so no focal length is typed for nothing.
    if (ZoomTrackFull(state_)) {
        refuse();
        return;
    }
    hooks_.type_focal_length();
    // The add can still be refused after the keypad closes; that gives the same message and leaves
    // the track unchanged.
    const std::optional<int> added = AddZoomTrackPoint(state_);
    if (!added) {
        refuse();
        return;
    }
    track_changed_ = true;
    showPoint(added);
    refreshView();
}

void ZoomTrackScreen::SpeedButton10Click() {
    // A step back with no point left returns none, which clears the fields.
    showPoint(StepBackZoomTrack(state_));
    track_changed_ = true;
    refreshView();
}

void ZoomTrackScreen::SpeedButton55Click() {
    // Any answer but Ok cancels, and nothing is deleted.
    if (dialogs_.showMessage(MessageKind::Warning, hooks_.message_text("IDS_207")) !=
        MessageAnswer::Ok) {
        return;
    }
    // endTrack runs before the delete because it reports only while ZTNummer is above zero.
    endTrack(false);
    DeleteZoomTrack(state_);
    showPoint(std::nullopt);
    // Nothing is left to show: the focus scale comes back in place of the view.
    if (state_.ZTgraph) {
        SpeedButton43Click();
    }
}

void ZoomTrackScreen::SpeedButton43Click() {
    if (state_.ZTgraph) {
        state_.ZTgraph = false;
        Panel19->hide();
        hooks_.show_focus_scale(true);
        // The graph is redrawn after the view closes, so the focus scale shows the current track
        // again.
        hooks_.draw_graph_soon();
        return;
    }
    // With no points, the view does not open.
    if (state_.ZTNummer <= 0) {
        return;
    }
    state_.ZTgraph = true;
    hooks_.show_focus_scale(false);
    Panel19->show();
    refreshView();
}

void ZoomTrackScreen::endTrack(bool completed) {
    if (track_changed_ && state_.ZTNummer > 0) {
        hooks_.track_ended(completed);
    }
    // The flag is cleared even when nothing was reported, so a later close does not report a
    // deleted or empty track.
    track_changed_ = false;
}

void ZoomTrackScreen::refreshView() {
    // The table is filled only while the view is shown; opening the view calls this again.
    if (!state_.ZTgraph) {
        return;
    }
    // The count is capped at ZoomTrackPoints, so the grid never gets more point columns than the
    // track can hold.
    const int points = std::min(state_.ZTNummer, ZoomTrackPoints);
    const ZoomTrackGridShape shape = ZoomTrackGridShapeOf(points);
    StringGrid1->clear();
    StringGrid1->setRowCount(shape.bands * ZoomTrackBandRows);
    StringGrid1->setColumnCount(shape.columns);
    // Rows share the viewport's height, capped at 20 px. For example, 80 px over 8 rows gives 10
    // px each, while 80 px over 2 rows gives 20, not 40.
    const int row_height_px = StringGrid1->viewport()->height() / StringGrid1->rowCount();
    for (int row = 0; row < StringGrid1->rowCount(); ++row) {
        StringGrid1->setRowHeight(row, std::min(row_height_px, GridRowHeight_px));
    }
    // Column 0 has a fixed header width, and the point columns share the viewport's remaining
    // width.
    const int KolomBreedte =
        ZoomTrackColumnWidth(StringGrid1->viewport()->width(), shape.columns - 1);
    StringGrid1->setColumnWidth(0, ZoomTrackHeaderWidth_px);
    for (int column = 1; column < shape.columns; ++column) {
        StringGrid1->setColumnWidth(column, KolomBreedte);
    }
    const auto put = [this](int grid_row, int grid_column, const QString& text, bool fixed) {
        auto* cell = new QTableWidgetItem(text);
        // Enabled only, so cells can be neither selected nor edited.
        cell->setFlags(Qt::ItemIsEnabled);
        if (fixed) {
            cell->setBackground(FixedCellColour);
        }
        StringGrid1->setItem(grid_row, grid_column, cell);
    };
    // Each band repeats the row labels in its first column.
    for (int band = 0; band < shape.bands; ++band) {
        for (int row = 0; row < ZoomTrackBandRows; ++row) {
            put(band * ZoomTrackBandRows + row, 0, ZoomTrackCell(state_, row, 0), true);
        }
    }
    for (int column = 1; column <= points; ++column) {
        for (int row = 0; row < ZoomTrackBandRows; ++row) {
            // ZoomTrackGridPlaceOf maps a point's row and column to a band's grid cell, so the
            // table wraps into bands instead of scrolling. Row 0, the point number, is greyed like
            // the labels.
            const ZoomTrackGridPlace place = ZoomTrackGridPlaceOf(row, column);
            put(place.row, place.column, ZoomTrackCell(state_, row, column), row == 0);
        }
    }
    // The graph is drawn after the table, through the timer hook, not here.
    hooks_.draw_graph_soon();
}

void ZoomTrackScreen::showPoint(std::optional<int> index) {
    if (!index) {
        // With no point, the three fields are emptied instead of showing stale values.
        Edit8->clear();
        Edit9->clear();
        Edit11->clear();
        return;
    }
    const ZoomTrackPointTexts texts = ZoomTrackFields(state_, *index);
    Edit8->setText(texts.number);
    Edit9->setText(texts.focal_length);
    Edit11->setText(texts.deviation);
}

void ZoomTrackScreen::showGraph() {
    // The graph image is rendered from the current state on each call.
    PaintBox4->setImage(ZoomTrackDraw(state_));
}

} // namespace korvane
