/*
 * Writes the PDF evaluation reports. SpeedButton17Click makes the basic report and, when
 * zoom-track points exist (ZTNummer >= 1), also the zoom-focus report, each in its own runAction.
 * makeReport asks for a file name in the station's report folder, draws the version's pictures,
 * fills a ReportContext and hands it to MakeReport, then logs MakeReport's notices, keeps a Report
 * check record and offers to open the file.
 */
#include "app/mainform.h"

#include "app/check_records.h"
#include "app/focus_scale_area.h"
#include "app/mtf_view.h"
#include "app/paint_box.h"
#include "app/service_record.h"
#include "app/version.h"
#include "display/zoom_track_graph.h"
#include "reports/report_builder.h"
#include "reports/report_names.h"
#include "reports/report_values.h"

#include <QDateTime>
#include <QDir>
#include <QLineEdit>
#include <QLocale>
#include <QTextEdit>

#include <stdexcept>

namespace korvane {

namespace {

constexpr const char* SaveReportTitle = "Save evaluation report";
constexpr const char* PdfFilter = "PDF (*.pdf)";

// Per version: the prefix of the proposed file name and the message key of the question whether to
// open the finished PDF.
struct ReportRun {
    const char* name_prefix;
    const char* view_question_key;
};

// Any version other than Basic takes the zoom-focus names.
ReportRun runOf(ReportVersion version) {
    return version == ReportVersion::Basic ? ReportRun{"BasicReport", "IDS_203"}
                                           : ReportRun{"ZFCReport", "IDS_204"};
}

} // namespace

void TMainform::SpeedButton17Click() {
    runAction([this] { makeReport(ReportVersion::Basic); });
    if (state_.ZTNummer >= 1) {
        runAction([this] { makeReport(ReportVersion::ZoomFocus); });
    }
}

void TMainform::makeReport(ReportVersion version) {
    const ReportRun run = runOf(version);
    const QString folder =
        QDir(QString::fromStdString(state_.Dir)).filePath(QStringLiteral("report"));
    // mkpath also succeeds when the folder already exists; only a failure to create it throws.
    if (!QDir().mkpath(folder)) {
        throw std::runtime_error(folder.toStdString() + ": the report folder cannot be made");
    }
    const QLocale locale = QLocale::system();
    const std::optional<std::string> chosen = devices_.dialogs.askSaveFileName(
        SaveReportTitle, folder.toStdString(), PdfFilter,
        ProposedReportName(run.name_prefix, QDateTime::currentDateTime(), locale));
    // A cancelled dialog writes nothing and keeps no check record.
    if (!chosen) {
        return;
    }
    const std::string path = PdfFileName(*chosen);
    // Stored before the context is built, so the state handed to the report already holds the
    // final path.
    state_.Meting.ReportName = path;

    ProgramPictures pictures;
    if (version == ReportVersion::Basic) {
        // The camera picture as shown, de-squeeze included; the drawings made afresh from the
        // data, the focus scale on a copy because drawing it updates shown values.
        pictures["Picture1"] = Image1->image().copy();
        pictures["Picture7"] = DrawContrastGraph(state_, state_.SetupSettings.BarGraph,
                                                 contrastGraphWords(), PaintBox1->size());
        KorvaneState drawn = state_;
        pictures["FocusScale"] = DrawFineScaleImage(drawn, focus_scale_->focusScaleWords()).image;
        pictures["MainFocusAxis"] =
            DrawMainAxisImage(state_, state_.Meting.FocusPosRuw, focus_scale_->focusScaleWords());
        pictures.merge(mtf_->reportPictures());
    } else {
        // The zoom-focus report carries only the zoom-track drawing.
        pictures["Picture8"] = ZoomTrackDraw(state_);
    }
    ReportContext context{
        .state = state_,
        .version = version,
        .bf_offset_shown = focus_scale_->offsetShown().toStdString(),
        .focal_length_shown = focus_scale_->focalLengthShown().toStdString(),
        .program_version = VersionText,
        .prepared = QDateTime::currentDateTime(),
        .locale = locale,
    };
    // Only the basic report states the time since the last check; the zoom-focus context keeps the
    // field's default.
    if (version == ReportVersion::Basic) {
        context.since_last_check =
            service_record_->sinceLastCheck(context.since_last_check_missing);
    }
    // The page's foot says what was left out; the console too, for whoever looks after the
    // station's files.
    for (const std::string& notice : MakeReport(context, state_.Dir, pictures, path)) {
        devices_.shell.reportToConsole(path + ": " + notice);
    }
    showFileWritten(path);
    // The record takes context.prepared, so record and report carry the same time.
    CheckRecord report = NewCheckRecord(state_, service_record_->bench(), CheckKind::Report,
                                        CheckOutcome::Completed, context.prepared);
    // The record keeps what the report shows of the lens.
    if (version == ReportVersion::Basic) {
        report.scale_marks = RecordedMarks(state_.ScaleCheck);
    } else {
        report.zoom_points = RecordedZoomPoints(state_);
    }
    keepCheck(report);

    // The viewer is opened only on Yes, and the notice appears only when opening fails.
    if (devices_.dialogs.showMessage(MessageKind::ConfirmYesNo,
                                     messageText(run.view_question_key)) == MessageAnswer::Yes &&
        !devices_.shell.openWithDefaultProgram(path)) {
        devices_.dialogs.showMessage(MessageKind::Information,
                                     QString::fromStdString(messageText("NoPdfViewer"))
                                         .arg(QString::fromStdString(path))
                                         .toStdString());
    }
}

} // namespace korvane
