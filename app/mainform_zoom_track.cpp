/*
 * Builds and drives the zoom-track bar: its screen and buttons, and a view panel, Panel19, that
 * takes Panel2's place and shows a grid of the stored points and a graph. The buttons add a point
 * after a focal length is typed, step back through the points, delete them all after a warning,
 * and open or close the view. state_.ZTgraph records whether the view is open, and
 * refreshZoomTrackView does nothing while it is closed. ZoomTrackGridShapeOf and
 * ZoomTrackGridPlaceOf decide how many bands and columns the grid has and where each point's cells
 * go. buildZoomTrackBar must run first, as it fetches every widget pointer the handlers use.
 */
#include "app/mainform.h"

#include "app/control_factory.h"
#include "app/keypad_forms.h"
#include "app/paint_box.h"
#include "display/zoom_track.h"
#include "display/zoom_track_graph.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>
#include <tuple>

namespace korvane {

namespace {

const QColor FixedCellColour(0xF0, 0xF0, 0xF0); // button face, as the header cells look
constexpr int GridRowHeight_px = 20;

} // namespace

void TMainform::buildZoomTrackBar() {
    // Panel2 and Panel19 are looked up across the whole window, while the paint box and the grid
    // are looked up only inside Panel19.
    Panel2 = findChild<QWidget*>(QStringLiteral("Panel2"));
    Panel19 = findChild<QWidget*>(QStringLiteral("Panel19"));
    PaintBox4 = Panel19->findChild<PaintBox*>(QStringLiteral("PaintBox4"));
    StringGrid1 = Panel19->findChild<QTableWidget*>(QStringLiteral("StringGrid1"));

    Panel18 = buildScreen(Screen::ZoomTracking);
    // BitBtn47 runs BitBtn13Click and SpeedButton1 runs SpeedButton13Click; every other name runs
    // its own handler.
    connectClicks({
        {"BitBtn12", &TMainform::BitBtn12Click},
        {"SpeedButton3", &TMainform::SpeedButton3Click},
        {"SpeedButton10", &TMainform::SpeedButton10Click},
        {"SpeedButton55", &TMainform::SpeedButton55Click},
        {"BitBtn47", &TMainform::BitBtn13Click},
        {"SpeedButton1", &TMainform::SpeedButton13Click},
        {"SpeedButton43", &TMainform::SpeedButton43Click},
    });
    Edit8 = control<QLineEdit>("Edit8");
    Edit9 = control<QLineEdit>("Edit9");
    Edit11 = control<QLineEdit>("Edit11");
    // SpeedButton12 is connected through the member pointer already held, not looked up by name
    // like the buttons above.
    connect(SpeedButton12, &QPushButton::clicked, this, [this] { SpeedButton12Click(); });

    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->horizontalHeader()->setDefaultSectionSize(ZoomTrackHeaderWidth_px);
    StringGrid1->verticalHeader()->setDefaultSectionSize(GridRowHeight_px);
    // Two bands of rows share the grid's height: a row as high as the text, no higher.
    StringGrid1->verticalHeader()->setMinimumSectionSize(StringGrid1->fontMetrics().height());
    // Every point has its column in sight, so nothing to scroll.
    StringGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // No cell can be edited; put also gives each item only the enabled flag, so cells cannot be
    // selected either.
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);

    // The graph's paint box moves the target as the fine focus scale does.
    PaintBox4->setMouseDownHandler(
        [this](Qt::MouseButton, QPoint at) { PaintBox2MouseDown(at.x()); });
    PaintBox4->setMouseMoveHandler(
        [this](Qt::MouseButton, QPoint at) { PaintBox2MouseMove(at.x()); });
    // The mouse-up handler ignores the position and button, as PaintBox2MouseUp takes neither.
    PaintBox4->setMouseUpHandler([this](Qt::MouseButton, QPoint) { PaintBox2MouseUp(); });
}

void TMainform::SpeedButton12Click() {
    // Without the actuator there is no focus to track.
    if (state_.ErrorArray[ActuatorErrorSlot] != 0) {
        showErrorScreen("IDS_101");
        return;
    }
    switchTo(Screen::ZoomTracking);
}

void TMainform::BitBtn12Click() {
    leaveScreen(Screen::ZoomTracking);
    Panel19->hide();
    Panel2->show();
    // The view is closed, so the next press of the view button opens it again.
    state_.ZTgraph = false;
}

void TMainform::SpeedButton3Click() {
    const auto refuse = [this] {
        devices_.dialogs.showMessage(MessageKind::Information, messageText("ZoomTrackFull"));
    };
    // Refused before the keypad opens, so no focal length is typed for nothing.
    if (ZoomTrackFull(state_)) {
        refuse();
        return;
    }
    FocalInputForm->FormShow(FocalInputKind::FocalLength);
    devices_.dialogs.runModal(*FocalInputForm);
    // AddZoomTrackPoint runs whatever the keypad returned; when it adds no point the same "full"
    // message is shown as before the keypad.
    const std::optional<int> added = AddZoomTrackPoint(state_);
    if (!added) {
        refuse();
        return;
    }
    showZoomTrackPoint(added);
    refreshZoomTrackView();
}

void TMainform::SpeedButton10Click() {
    // A step with no point to go back to returns no index, which clears the three fields.
    showZoomTrackPoint(StepBackZoomTrack(state_));
    refreshZoomTrackView();
}

void TMainform::SpeedButton55Click() {
    // Any answer other than Ok leaves the track as it is.
    if (devices_.dialogs.showMessage(MessageKind::Warning, messageText("IDS_207")) !=
        MessageAnswer::Ok) {
        return;
    }
    DeleteZoomTrack(state_);
    showZoomTrackPoint(std::nullopt);
    // Nothing is left to show: the focus scale comes back in place of the view.
    if (state_.ZTgraph) {
        SpeedButton43Click();
    }
}

void TMainform::SpeedButton43Click() {
    // Closing hides the grid and graph, shows Panel2 again and starts timers_[6]; opening needs at
    // least one stored point.
    if (state_.ZTgraph) {
        state_.ZTgraph = false;
        Panel19->hide();
        Panel2->show();
        timers_[6]->start();
        return;
    }
    if (state_.ZTNummer <= 0) {
        return;
    }
    state_.ZTgraph = true;
    Panel2->hide();
    Panel19->show();
    refreshZoomTrackView();
}

void TMainform::refreshZoomTrackView() {
    if (!state_.ZTgraph) {
        return;
    }
    // Points beyond ZoomTrackPoints are never shown.
    const int points = std::min(state_.ZTNummer, ZoomTrackPoints);
    const ZoomTrackGridShape shape = ZoomTrackGridShapeOf(points);
    StringGrid1->clear();
    StringGrid1->setRowCount(shape.bands * ZoomTrackBandRows);
    StringGrid1->setColumnCount(shape.columns);
    // Rows share the viewport height but are never taller than 20 px: a 100 px viewport with 6
    // rows gives 16 px each, a 200 px one would give 33 and is held at 20.
    const int row_height_px = StringGrid1->viewport()->height() / StringGrid1->rowCount();
    for (int row = 0; row < StringGrid1->rowCount(); ++row) {
        StringGrid1->setRowHeight(row, std::min(row_height_px, GridRowHeight_px));
    }
    // Column 0 keeps the header width and the remaining width is shared by the data columns,
    // counted without that header column.
    const int KolomBreedte =
        ZoomTrackColumnWidth(StringGrid1->viewport()->width(), shape.columns - 1);
    StringGrid1->setColumnWidth(0, ZoomTrackHeaderWidth_px);
    for (int column = 1; column < shape.columns; ++column) {
        StringGrid1->setColumnWidth(column, KolomBreedte);
    }
    // Each cell is a new item handed to the grid; fixed cells get the header colour so they read
    // as headers.
    const auto put = [this](int grid_row, int grid_column, const QString& text, bool fixed) {
        auto* cell = new QTableWidgetItem(text);
        cell->setFlags(Qt::ItemIsEnabled);
        if (fixed) {
            cell->setBackground(FixedCellColour);
        }
        StringGrid1->setItem(grid_row, grid_column, cell);
    };
    // Every band repeats the row headers in its column 0.
    for (int band = 0; band < shape.bands; ++band) {
        for (int row = 0; row < ZoomTrackBandRows; ++row) {
            put(band * ZoomTrackBandRows + row, 0, ZoomTrackCell(state_, row, 0), true);
        }
    }
    // Points are numbered from 1; each point's cells are placed by ZoomTrackGridPlaceOf, and its
    // first row is coloured like a header.
    for (int column = 1; column <= points; ++column) {
        for (int row = 0; row < ZoomTrackBandRows; ++row) {
            const ZoomTrackGridPlace place = ZoomTrackGridPlaceOf(row, column);
            put(place.row, place.column, ZoomTrackCell(state_, row, column), row == 0);
        }
    }
    // timers_[6] is started after every refresh, as it is when the view closes.
    timers_[6]->start();
}

// No index clears all three fields.
void TMainform::showZoomTrackPoint(std::optional<int> index) {
    if (!index) {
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

void TMainform::showZoomTrackGraph() {
    PaintBox4->setImage(ZoomTrackDraw(state_));
}

} // namespace korvane
