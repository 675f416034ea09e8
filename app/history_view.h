#pragma once

#include "records/record_store.h"

#include <QDateTime>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QPushButton;
class QTableWidget;
class QWidget;

namespace korvane {

class Dialogs;
class ScreenHost;

// What the history view asks of the window: the checks of a lens, or of its serial number at
// every focal length; where an export is proposed, and the written file named over the picture.
struct HistoryHooks {
    std::function<RecordsRead(const LensKey& lens)> read_lens;
    std::function<RecordsRead(const std::string& serial_number)> read_serial;
    std::function<std::string()> export_folder;
    std::function<void(const std::string& path)> show_file_written;
};

// One mark's error in depths of field over a lens's focus-scale checks, oldest first.
struct MarkTrend {
    std::string mark;
    std::vector<std::pair<QDateTime, double>> error_dof;
};

// Each mark's trend over the scale checks among `newest_first` (completed or cancelled: a mark a
// cancelled check measured was measured), the marks in the order of their first check; marks
// not measured leave a gap.
std::vector<MarkTrend> MarkTrends(const std::vector<CheckRecord>& newest_first);

// The tolerance band the trend plot shows: the newest scale check's, in depths of field; none
// without a scale check.
std::optional<double> TrendTolerance(const std::vector<CheckRecord>& newest_first);

// A lens's service record over the graph area (`HistoryPanel`): its checks newest first, the
// trend of each mark's error with the tolerance band, and on demand the change of every mark
// since the check before the newest.
class HistoryView {
  public:
    // Builds the panel over the graph area of `window`, hidden.
    HistoryView(QWidget& window, ScreenHost& host, Dialogs& dialogs, HistoryHooks hooks);

    // Shows the lens's checks at its focal length, or why they could not be read.
    void showLens(const LensKey& lens);
    void close();
    bool shown() const;
    // Fills the texts in the active language.
    void showTexts();

  private:
    // Reads the lens's checks, at its focal length or at every one.
    void readChecks();
    void showChecks();
    void showComparison();
    void drawTrend();
    // The row of the check touched in the list of checks; none when none is, or while comparing.
    std::optional<std::size_t> selectedCheck() const;
    // Asks for a file and writes there the check touched, or else every check shown: JSON for a
    // name ending ".json", else CSV.
    void exportChecks();

    ScreenHost& host_;
    Dialogs& dialogs_;
    HistoryHooks hooks_;
    LensKey lens_;
    std::vector<CheckRecord> checks_; // newest first
    std::string error_;
    bool comparing_ = false;
    bool every_focal_length_ = false; // the serial's checks at any focal length
    QWidget* HistoryPanel = nullptr;
    QLabel* title_ = nullptr;
    QTableWidget* HistoryTable = nullptr;
    QLabel* HistoryTrend = nullptr;
    QPushButton* HistoryCompare = nullptr;
    QPushButton* HistoryExport = nullptr;
    QPushButton* HistoryClose = nullptr;
    QPushButton* HistoryFocalLengths = nullptr; // this focal length or every one
};

} // namespace korvane
