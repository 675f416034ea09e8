/*
 * Shows a lens's check records over the graph area and plots how its scale marks' errors change.
 * `showLens`, or the focal-length button, calls `readChecks`, which fetches records through the
 * hooks and ends comparison. `showTexts` then refreshes every label, fills the shared table with
 * either the check list or the comparison of two checks, and redraws the trend image in both
 * cases. `MarkTrends` and `TrendTolerance` reduce the newest-first records to per-mark series and
 * a band, which `drawTrend` plots. Export writes the selected row's check or every check read, as
 * CSV or JSON.
 */
#include "app/history_view.h"

#include "app/control_factory.h"
#include "app/graph_overlay.h"
#include "app/screen_host.h"
#include "common/signed_fixed.h"
#include "platform/dialogs.h"
#include "records/check_comparison.h"
#include "records/record_export.h"

#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>
#include <utility>

namespace korvane {

namespace {

// Column count of the check list; the comparison view switches the table to four columns.
constexpr int table_columns = 5;
// Size of the trend image; `drawTrend` derives its margins, scale and label positions from it.
constexpr QSize trend_size_px{360, 150};
// Distinct on black, in the order marks first appear.
const QColor trend_colours[] = {
    Qt::cyan,  Qt::yellow, Qt::magenta, QColor(255, 128, 0), Qt::green, QColor(128, 160, 255),
    Qt::white, Qt::red};

bool isScaleCheck(const CheckRecord& check) {
    return check.kind == CheckKind::ScaleCheck;
}

QString signedFixed(double value, int decimals) {
    return QString::fromStdString(SignedFixed(value, decimals));
}

// What a check found, in a few words: the marks judged outside, the back-focus offset, the
// zoom track's points, or the H-V distance; "-" for a check without results.
template <typename Word> QString resultText(const CheckRecord& check, const Word& word) {
    // The first test that matches decides the text. A check with scale marks shows only how many
    // marks have a verdict of exactly "outside", even if it also carries an offset or a distance.
    if (!check.scale_marks.empty()) {
        return word("HistoryOutsideMarks")
            .arg(std::count_if(check.scale_marks.begin(), check.scale_marks.end(),
                               [](const auto& mark) { return mark.verdict == "outside"; }));
    }
    if (check.back_focus_offset_at_infinity_mm) {
        return signedFixed(*check.back_focus_offset_at_infinity_mm, 3) + QStringLiteral(" mm");
    }
    if (!check.zoom_points.empty()) {
        return word("HistoryZoomPoints").arg(check.zoom_points.size());
    }
    if (check.h_v_distance_mm) {
        return word("HistoryHVDistance").arg(signedFixed(*check.h_v_distance_mm, 3));
    }
    return QStringLiteral("-");
}

} // namespace

// Walks the records in reverse, so oldest first. Each series is therefore in time order, and marks
// appear in the order they were first measured. A linear search keeps that order. Marks without an
// error in depths of field are skipped, so a series can have fewer points than there are scale
// checks.
std::vector<MarkTrend> MarkTrends(const std::vector<CheckRecord>& newest_first) {
    std::vector<MarkTrend> trends;
    for (auto check = newest_first.rbegin(); check != newest_first.rend(); ++check) {
        if (!isScaleCheck(*check)) {
            continue;
        }
        for (const RecordedScaleMark& mark : check->scale_marks) {
            if (!mark.error_in_depths_of_field) {
                continue;
            }
            auto trend = std::find_if(trends.begin(), trends.end(),
                                      [&mark](const MarkTrend& t) { return t.mark == mark.mark; });
            if (trend == trends.end()) {
                // A new trend is appended with an empty series, and the returned iterator points
                // at it; the point is then added to it below.
                trend = trends.insert(trends.end(), MarkTrend{mark.mark, {}});
            }
            trend->error_dof.emplace_back(check->checked_at, *mark.error_in_depths_of_field);
        }
    }
    return trends;
}

// Returns the first mark's tolerance from the newest scale check that has any marks. Scale checks
// without marks are passed over, and no other mark's tolerance is consulted.
std::optional<double> TrendTolerance(const std::vector<CheckRecord>& newest_first) {
    for (const CheckRecord& check : newest_first) {
        if (isScaleCheck(check) && !check.scale_marks.empty()) {
            return check.scale_marks.front().tolerance_in_depths_of_field;
        }
    }
    return std::nullopt;
}

HistoryView::HistoryView(QWidget& window, ScreenHost& host, Dialogs& dialogs, HistoryHooks hooks)
    : host_(host), dialogs_(dialogs), hooks_(std::move(hooks)) {
    // Panel 536 px high with its table 238 px high. The focal-length button at y 272, the trend at
    // y 324 and the bottom buttons at y 482 all fit inside those heights.
    const GraphOverlay overlay =
        MakeGraphOverlay(window, "HistoryPanel", 536, "HistoryTable", table_columns, 238);
    HistoryPanel = overlay.panel;
    title_ = overlay.title;
    title_->setObjectName(QStringLiteral("HistoryTitle"));
    HistoryTable = overlay.table;

    // A check touched is the one Export writes; none touched, every check shown.
    HistoryTable->setSelectionMode(QAbstractItemView::SingleSelection);
    HistoryTable->setSelectionBehavior(QAbstractItemView::SelectRows);

    HistoryTrend = new QLabel(HistoryPanel);
    HistoryTrend->setObjectName(QStringLiteral("HistoryTrend"));
    HistoryTrend->setGeometry(4, 324, trend_size_px.width(), trend_size_px.height());

    constexpr ControlDesign Buttons[] = {
        {"HistoryCompare", ControlKind::Button, {4, 482, 176, 48}, "Compare", Picture::None},
        {"HistoryExport", ControlKind::Button, {188, 482, 86, 48}, "Export", Picture::None},
        {"HistoryClose", ControlKind::Button, {278, 482, 86, 48}, "Close", Picture::None},
        {"HistoryFocalLengths",
         ControlKind::Button,
         {4, 272, 176, 48},
         "Every focal length",
         Picture::None},
    };
    // The buttons are built from the design table and then fetched by name, so the names used
    // below must match the table's.
    buildControls(HistoryPanel, Buttons);
    HistoryCompare = named<QPushButton>(*HistoryPanel, "HistoryCompare");
    HistoryExport = named<QPushButton>(*HistoryPanel, "HistoryExport");
    HistoryClose = named<QPushButton>(*HistoryPanel, "HistoryClose");
    HistoryFocalLengths = named<QPushButton>(*HistoryPanel, "HistoryFocalLengths");
    // Export runs inside `runAction`, so the exception that `exportChecks` throws on a failed
    // write goes into `runAction` rather than out of the click handler.
    connectClick(*HistoryPanel, "HistoryExport",
                 [this] { host_.runAction([this] { exportChecks(); }); });
    // Toggling comparison only refreshes the texts and the table; the records are not read again.
    connectClick(*HistoryPanel, "HistoryCompare", [this] {
        comparing_ = !comparing_;
        showTexts();
    });
    connectClick(*HistoryPanel, "HistoryClose", [this] { close(); });
    // Switching between this focal length and every one reads the records again, which also ends
    // comparison.
    connectClick(*HistoryPanel, "HistoryFocalLengths", [this] {
        every_focal_length_ = !every_focal_length_;
        readChecks();
    });
}

void HistoryView::showLens(const LensKey& lens) {
    // A new lens always starts at its own focal length. `raise` puts the panel above its sibling
    // graph before it is shown.
    lens_ = lens;
    every_focal_length_ = false;
    readChecks();
    HistoryPanel->raise();
    HistoryPanel->show();
}

void HistoryView::readChecks() {
    // The serial-number read ignores the focal length; the lens read uses the whole key.
    const RecordsRead read =
        every_focal_length_ ? hooks_.read_serial(lens_.serial_number) : hooks_.read_lens(lens_);
    checks_ = read.checks;
    // A non-empty error string is what later marks the read as failed, for the table message and
    // for disabling Export.
    error_ = read.error;
    comparing_ = false;
    showTexts();
}

void HistoryView::close() {
    HistoryPanel->hide();
}

bool HistoryView::shown() const {
    return HistoryPanel->isVisible();
}

void HistoryView::showTexts() {
    const auto word = [this](const char* key) {
        return QString::fromStdString(host_.messageText(key));
    };
    const QString serial = QString::fromStdString(lens_.serial_number);
    // The single-focal-length title takes two arguments, the focal length with one decimal; for
    // example, 50 becomes "50.0".
    QString title = every_focal_length_
                        ? word("HistoryTitleEvery").arg(serial)
                        : word("HistoryTitle").arg(serial).arg(lens_.focal_length_mm, 0, 'f', 1);
    // The make and model last typed for the lens, so the technician sees it is the lens in hand.
    const auto named = std::find_if(checks_.begin(), checks_.end(), [](const CheckRecord& check) {
        return !check.make_model.empty();
    });
    if (named != checks_.end()) {
        title += QStringLiteral(", ") + QString::fromStdString(named->make_model);
    }
    // The title is elided to fit the label's width, and the tooltip keeps the full text.
    title_->setText(title_->fontMetrics().elidedText(title, Qt::ElideRight, title_->width()));
    title_->setToolTip(title);
    HistoryFocalLengths->setText(every_focal_length_ ? word("HistoryThisFocalLength")
                                                     : word("HistoryEveryFocalLength"));
    HistoryCompare->setText(comparing_ ? word("HistoryChecks") : word("HistoryCompare"));
    HistoryExport->setText(word("HistoryExport"));
    // Export needs a read without an error and at least one check.
    HistoryExport->setEnabled(error_.empty() && !checks_.empty());
    HistoryClose->setText(word("HistoryClose"));
    if (comparing_) {
        showComparison();
    } else {
        showChecks();
    }
    drawTrend();
}

void HistoryView::showChecks() {
    const auto word = [this](const std::string& key) {
        return QString::fromStdString(host_.messageText(key));
    };
    // `clear` drops items and header labels, and the comparison view changes the column count, so
    // the columns, widths and labels are all set again on every call.
    HistoryTable->clear();
    HistoryTable->setColumnCount(table_columns);
    // The outcome's and the station's words keep their width; the rest share what is left.
    HistoryTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    HistoryTable->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    HistoryTable->horizontalHeader()->setSectionResizeMode(3, QHeaderView::ResizeToContents);
    HistoryTable->setHorizontalHeaderLabels({word("HistoryWhen"), word("HistoryCheck"),
                                             word("HistoryOutcome"), word("HistoryStation"),
                                             word("HistoryResult")});
    // A single row spanning every column holds either the read error or the "none" message.
    if (!error_.empty() || checks_.empty()) {
        HistoryTable->setRowCount(1);
        HistoryTable->setSpan(0, 0, 1, table_columns);
        HistoryTable->setItem(0, 0,
                              new QTableWidgetItem(error_.empty()
                                                       ? word("HistoryNone")
                                                       : QString::fromStdString(error_)));
        return;
    }
    HistoryTable->setRowCount(static_cast<int>(checks_.size()));
    for (std::size_t i = 0; i < checks_.size(); ++i) {
        const CheckRecord& check = checks_[i];
        // Message keys are built by appending `CheckKindText` or `CheckOutcomeText` to a prefix.
        // Across every focal length, the check text also carries the check's own focal length.
        const QString cells[table_columns] = {
            check.checked_at.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")),
            every_focal_length_
                ? word("HistoryKindAt")
                      .arg(word("HistoryKind_" + std::string(CheckKindText(check.kind))))
                      .arg(check.lens.focal_length_mm, 0, 'f', 1)
                : word("HistoryKind_" + std::string(CheckKindText(check.kind))),
            word("HistoryOutcome_" + std::string(CheckOutcomeText(check.outcome))),
            QString::fromStdString(check.station_name),
            resultText(check, word),
        };
        for (int column = 0; column < table_columns; ++column) {
            // Row i holds `checks_[i]`, which `selectedCheck` and `exportChecks` rely on.
            HistoryTable->setItem(static_cast<int>(i), column, new QTableWidgetItem(cells[column]));
        }
    }
}

void HistoryView::showComparison() {
    const auto word = [this](const char* key) {
        return QString::fromStdString(host_.messageText(key));
    };
    HistoryTable->clear();
    HistoryTable->setColumnCount(4);
    HistoryTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    HistoryTable->setHorizontalHeaderLabels(
        {word("HistoryMark"), word("HistoryBefore"), word("HistoryNow"), word("HistoryChange")});
    // The newest completed scale check against the completed one before it.
    std::vector<const CheckRecord*> completed;
    // Because `checks_` is newest first, `completed[0]` is the newest completed scale check and
    // `completed[1]` the one before it. Cancelled checks and other kinds are skipped.
    for (const CheckRecord& check : checks_) {
        if (isScaleCheck(check) && check.outcome == CheckOutcome::Completed) {
            completed.push_back(&check);
        }
    }
    // With fewer than two completed scale checks, one spanning row says there is nothing earlier
    // to compare.
    if (completed.size() < 2) {
        HistoryTable->setRowCount(1);
        HistoryTable->setSpan(0, 0, 1, 4);
        HistoryTable->setItem(0, 0, new QTableWidgetItem(word("HistoryNoEarlier")));
        return;
    }
    const std::vector<MarkChange> changes =
        CompareScaleMarks(completed[0]->scale_marks, completed[1]->scale_marks);
    // A missing error shows as "-", and an infinite one as a signed infinity rather than a number
    // of millimetres.
    const auto error = [](const std::optional<double>& mm) {
        if (!mm) {
            return QStringLiteral("-");
        }
        return std::isinf(*mm) ? (*mm > 0 ? QStringLiteral("+∞") : QStringLiteral("-∞"))
                               : signedFixed(*mm, 1) + QStringLiteral(" mm");
    };
    HistoryTable->setRowCount(static_cast<int>(changes.size()));
    for (std::size_t i = 0; i < changes.size(); ++i) {
        const MarkChange& change = changes[i];
        // The change in millimetres is preferred. Without it the change in depths of field is
        // shown with two decimals, and with neither, "-".
        const QString shown_change =
            change.change_mm    ? signedFixed(*change.change_mm, 1) + QStringLiteral(" mm")
            : change.change_dof ? signedFixed(*change.change_dof, 2) + QStringLiteral(" DOF")
                                : QStringLiteral("-");
        const QString cells[4] = {QString::fromStdString(change.mark),
                                  error(change.error_before_mm), error(change.error_now_mm),
                                  shown_change};
        for (int column = 0; column < 4; ++column) {
            HistoryTable->setItem(static_cast<int>(i), column, new QTableWidgetItem(cells[column]));
        }
    }
}

std::optional<std::size_t> HistoryView::selectedCheck() const {
    if (comparing_) {
        return std::nullopt; // the rows are marks then
    }
    const QModelIndexList rows = HistoryTable->selectionModel()->selectedRows();
    // Anything other than exactly one selected row yields none. So does a row beyond the checks,
    // such as the single message row when the list is empty.
    if (rows.size() != 1 || rows[0].row() >= static_cast<int>(checks_.size())) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(rows[0].row());
}

void HistoryView::exportChecks() {
    const std::optional<std::size_t> one = selectedCheck();
    std::vector<CheckRecord> exported = checks_;
    // Proposed name for serial X at 50 mm: "lens-X-50.0mm-", then the check's local timestamp and
    // ".csv" for one check, or "checks.csv" for all of them.
    std::string proposed = "lens-" + lens_.serial_number + "-" +
                           QString::number(lens_.focal_length_mm, 'f', 1).toStdString() + "mm-";
    if (one) {
        exported = {checks_[*one]};
        proposed += checks_[*one]
                        .checked_at.toLocalTime()
                        .toString(QStringLiteral("yyyyMMdd-HHmmss"))
                        .toStdString() +
                    ".csv";
    } else {
        proposed += "checks.csv";
    }
    const std::optional<std::string> chosen = dialogs_.askSaveFileName(
        host_.messageText(one ? "HistoryExportOneTitle" : "HistoryExportTitle"),
        hooks_.export_folder(), "CSV (*.csv);;JSON (*.json)", proposed);
    // If the dialog is cancelled, nothing is written and nothing is reported.
    if (!chosen) {
        return;
    }
    // Only a name ending in ".json", in any letter case, selects JSON; any other name gets CSV,
    // whichever filter was chosen.
    const bool json =
        QString::fromStdString(*chosen).endsWith(QStringLiteral(".json"), Qt::CaseInsensitive);
    const ExportWrite written =
        WriteChecks(*chosen, json ? ExportFormat::Json : ExportFormat::Csv, exported);
    // A failed write throws with the writer's error text. The file is reported through the hook
    // only after a successful write.
    if (!written.written()) {
        throw std::runtime_error(written.error);
    }
    hooks_.show_file_written(*chosen);
}

void HistoryView::drawTrend() {
    QImage image(trend_size_px, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = painter.font();
    font.setPixelSize(11);
    painter.setFont(font);
    const std::vector<MarkTrend> trends = MarkTrends(checks_);
    const std::optional<double> tolerance = TrendTolerance(checks_);
    // One column per scale check, oldest left.
    std::map<QDateTime, int> column_of;
    // The scale shows the band and what lies near it: one error far off (a lens sharp at
    // infinity on a near mark) would flatten every change within the tolerance. Errors beyond
    // stand at the edge as squares.
    const double band = tolerance.value_or(0.5);
    // The scale starts at 1.5 times the band and grows to the largest error, but never past 3
    // times the band. For example, a tolerance of 0.5 gives a scale between 0.75 and 1.5 DOF.
    double largest = band * 1.5;
    for (const MarkTrend& trend : trends) {
        for (const auto& [when, error] : trend.error_dof) {
            // The map keeps check times sorted, so numbering them afterwards puts the oldest in
            // column 0. Checks sharing one timestamp share one column.
            column_of.emplace(when, 0);
            largest = std::max(largest, std::min(std::abs(error), band * 3.0));
        }
    }
    int column = 0;
    for (auto& [when, index] : column_of) {
        index = column++;
    }
    constexpr int left_px = 52;
    constexpr int right_px = 8;
    constexpr int top_px = 18;
    constexpr int bottom_px = 8;
    const double plot_height = trend_size_px.height() - top_px - bottom_px;
    const double middle = top_px + plot_height / 2;
    // Maps +largest to the plot's top edge and -largest to its bottom, clamping anything beyond.
    const auto y_of = [&](double dof) {
        return middle - std::clamp(dof, -largest, largest) / largest * plot_height / 2;
    };
    // With a single column the step is unused, and the points sit at the middle of the plotting
    // width.
    const double step =
        column > 1 ? double(trend_size_px.width() - left_px - right_px) / (column - 1) : 0.0;
    const auto x_of = [&](int index) {
        return column > 1 ? left_px + index * step
                          : (left_px + trend_size_px.width() - right_px) / 2.0;
    };
    // The green band spans plus to minus the tolerance. Without a scale check no band is drawn,
    // though the scale still assumes 0.5.
    if (tolerance) {
        painter.fillRect(QRectF(left_px, y_of(*tolerance),
                                trend_size_px.width() - left_px - right_px,
                                y_of(-*tolerance) - y_of(*tolerance)),
                         QColor(0, 70, 0));
    }
    painter.setPen(Qt::gray);
    painter.drawLine(QPointF(left_px, middle), QPointF(trend_size_px.width() - right_px, middle));
    // The scale's limits are labelled in the left margin, at the top and bottom of the plot, with
    // "DOF" at the zero line.
    painter.drawText(QRectF(0, y_of(largest) - 2, left_px - 4, 14), Qt::AlignRight,
                     signedFixed(largest, 2));
    painter.drawText(QRectF(0, y_of(-largest) - 12, left_px - 4, 14), Qt::AlignRight,
                     signedFixed(-largest, 2));
    painter.drawText(QRectF(0, middle - 7, left_px - 4, 14), Qt::AlignRight, QStringLiteral("DOF"));
    double legend_x = left_px;
    for (std::size_t t = 0; t < trends.size(); ++t) {
        // Colours repeat after the eighth mark.
        const QColor colour = trend_colours[t % std::size(trend_colours)];
        painter.setPen(QPen(colour, 2));
        QPolygonF line;
        for (const auto& [when, error] : trends[t].error_dof) {
            // Every time in the trends was entered in `column_of` above, so this lookup never adds
            // a column.
            line << QPointF(x_of(column_of[when]), y_of(error));
        }
        painter.drawPolyline(line);
        // `line[i]` pairs with `error_dof[i]`. Errors beyond the scale, already clamped to the
        // edge, are drawn as squares instead of dots.
        for (std::size_t i = 0; i < trends[t].error_dof.size(); ++i) {
            if (std::abs(trends[t].error_dof[i].second) > largest) {
                painter.fillRect(QRectF(line[i] - QPointF(4, 4), QSizeF(8, 8)), colour);
            } else {
                painter.drawEllipse(line[i], 2.5, 2.5);
            }
        }
        const QString label = QString::fromStdString(trends[t].mark);
        painter.drawText(QPointF(legend_x, 13), label);
        // Mark names run left to right along the top in their series' colours, without wrapping.
        legend_x += painter.fontMetrics().horizontalAdvance(label) + 10;
    }
    painter.end();
    HistoryTrend->setPixmap(QPixmap::fromImage(image));
}

} // namespace korvane
