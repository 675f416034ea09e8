/*
 * Tests the report button. A bench starts the window with one serial port and clears the messages
 * shown at start-up. Each test then scripts the save-dialog answers and the view answers, presses
 * the button, and checks what the scripted dialogs, the station folder and the shell recorded. In
 * every case here a basic report is offered first, and a zoom-focus report follows when the state
 * holds zoom-track points. The written PDFs are read back as laid-out text to check what they
 * contain.
 */
#include "tests/app/window_under_test.h"
#include "tests/reports/pdf_text.h"
#include "tests/storage/station_file_kinds.h"

#include <QDir>
#include <QPushButton>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace korvane {
namespace {

// The window after start-up, its station folder without a report folder.
struct ReportBench : WindowUnderTest {
    // The port name is set before FormCreate so start-up finds a port. Clearing the shown messages
    // afterwards means later assertions count only what the button press shows.
    ReportBench() {
        serial.names = {"COM3"};
        form.FormCreate();
        dialogs.shown.clear();
    }
    // The button is found by its object name, and QPushButton::click emits its signal at once, so
    // the report slot has finished before the test reads the recorded dialogs.
    void pressReport() { form.findChild<QPushButton*>(QStringLiteral("SpeedButton17"))->click(); }
};

TEST(ReportButton, AsksWhereToSaveInTheReportFolderWritesThePdfAndOpensIt) {
    ReportBench bench;
    // The report folder does not exist yet, so the later question and PDF in that folder show that
    // the press creates it.
    ASSERT_FALSE(bench.station.exists("report"));
    // The answer has no extension, yet the check below expects report/first.pdf, so ".pdf" is
    // appended to the chosen name.
    bench.dialogs.save_answers = {bench.station.path("report/first")};
    bench.pressReport();

    ASSERT_EQ(bench.dialogs.save_questions.size(), 1u) << "no zoom-track points, no second report";
    const ScriptedDialogs::SaveQuestion& question = bench.dialogs.save_questions[0];
    EXPECT_EQ(question.title, "Save evaluation report");
    EXPECT_EQ(question.folder, bench.station.path("report"));
    EXPECT_EQ(question.filter, "PDF (*.pdf)");
    // The proposed name must be "BasicReport_", then letters, digits or underscores, then three
    // underscore-separated two-digit groups; for example "BasicReport_A1_12_34_56" matches.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^BasicReport_[[:alnum:]_]+_\\d\\d_\\d\\d_\\d\\d$"))
            .match(QString::fromStdString(question.proposed_name))
            .hasMatch())
        << question.proposed_name;

    const std::string pdf = bench.station.path("report/first.pdf");
    // The saved path is kept in the measurement state as the report's name.
    EXPECT_EQ(bench.state().Meting.ReportName, pdf);
    const QString text = pdfLayoutText(pdf);
    EXPECT_EQ(matchingLines(text, QStringLiteral("Evaluation-report")), 1);
    // The path is escaped so that its dots and separators match literally.
    EXPECT_EQ(matchingLines(text, QStringLiteral("File name\\s+:\\s+") +
                                      QRegularExpression::escape(QString::fromStdString(pdf))),
              2)
        << "on the report and on its record page";
    // No view answer is scripted here, yet the shell opens the PDF, so this test relies on the
    // bench's default answer to the yes/no question.
    ASSERT_FALSE(bench.dialogs.shown.empty());
    EXPECT_EQ(bench.dialogs.shown.back().kind, MessageKind::ConfirmYesNo);
    EXPECT_EQ(bench.dialogs.shown.back().text, "View the basic evaluation report?");
    EXPECT_EQ(bench.shell.opened, std::vector<std::string>{pdf});
}

// One scripted run. chosen gives one answer per save question, in the report folder. view_answers
// are used in order, one per view question. proposed_prefixes gives one entry per expected save
// question. opened is the exact sequence of files the shell must open.
struct RunCase {
    const char* name;
    int zoom_points;
    std::vector<std::optional<std::string>> chosen; // in the report folder; none cancels
    std::vector<MessageAnswer> view_answers;
    std::vector<std::string> proposed_prefixes;
    std::vector<std::string> written;
    std::vector<std::string> not_written;
    std::vector<std::string> opened;
};

// Lets GoogleTest print a failing case by its name rather than as raw bytes.
void PrintTo(const RunCase& c, std::ostream* out) {
    *out << c.name;
}

class ReportRuns : public ::testing::TestWithParam<RunCase> {};

TEST_P(ReportRuns, WriteWhatWasConfirmedAndOpenWhatWasAskedFor) {
    const RunCase& c = GetParam();
    ReportBench bench;
    // Point i is {24 + 10·i, 0.01·i}, so two points give {24, 0} and {34, 0.01}.
    bench.state().ZTNummer = c.zoom_points;
    for (int i = 0; i < c.zoom_points; ++i) {
        bench.state().ZoomTrack[i] = {24.0 + 10 * i, 0.01 * i};
    }
    for (const std::optional<std::string>& name : c.chosen) {
        // An empty answer cancels that save question, and no file is written for it.
        bench.dialogs.save_answers.push_back(
            name ? std::optional(bench.station.path("report/" + *name)) : std::nullopt);
    }
    // Every scripted answer must be used up (checked at the end), so a case lists exactly as many
    // answers as there are view questions.
    bench.dialogs.answers.assign(c.view_answers.begin(), c.view_answers.end());
    bench.pressReport();

    ASSERT_EQ(bench.dialogs.save_questions.size(), c.proposed_prefixes.size());
    for (std::size_t i = 0; i < c.proposed_prefixes.size(); ++i) {
        // A rfind from position 0 that returns 0 means the proposed name starts with the prefix.
        EXPECT_EQ(bench.dialogs.save_questions[i].proposed_name.rfind(c.proposed_prefixes[i], 0),
                  0u);
    }
    for (const std::string& name : c.written) {
        EXPECT_FALSE(pdfLayoutText(bench.station.path("report/" + name)).isEmpty()) << name;
    }
    for (const std::string& name : c.not_written) {
        EXPECT_FALSE(bench.station.exists("report/" + name)) << name;
    }
    // Expected paths are built in order, and the comparison is exact, so a report whose view was
    // declined must not appear among the opened files.
    std::vector<std::string> opened;
    for (const std::string& name : c.opened) {
        opened.push_back(bench.station.path("report/" + name));
    }
    EXPECT_EQ(bench.shell.opened, opened);
    EXPECT_TRUE(bench.dialogs.answers.empty()) << "every view question was asked";
}

// NameEndingInPdf shows that no second ".pdf" is added. In BothReports only the zoom report is
// opened, because its view was the one answered Yes. When the basic save is cancelled, it asks no
// view question, so one answer is enough. Three points with both saves cancelled write nothing.
INSTANTIATE_TEST_SUITE_P(Cases, ReportRuns,
                         ::testing::Values(RunCase{"NameEndingInPdf",
                                                   0,
                                                   {"mine.pdf"},
                                                   {MessageAnswer::No},
                                                   {"BasicReport_"},
                                                   {"mine.pdf"},
                                                   {"mine.pdf.pdf"},
                                                   {}},
                                           RunCase{"BothReports",
                                                   2,
                                                   {"basic", "zoom"},
                                                   {MessageAnswer::No, MessageAnswer::Yes},
                                                   {"BasicReport_", "ZFCReport_"},
                                                   {"basic.pdf", "zoom.pdf"},
                                                   {},
                                                   {"zoom.pdf"}},
                                           RunCase{"CancelledBasicStillOffersTheZoomReport",
                                                   1,
                                                   {std::nullopt, "zoom"},
                                                   {MessageAnswer::Yes},
                                                   {"BasicReport_", "ZFCReport_"},
                                                   {"zoom.pdf"},
                                                   {"basic.pdf"},
                                                   {"zoom.pdf"}},
                                           RunCase{"BothCancelled",
                                                   3,
                                                   {std::nullopt, std::nullopt},
                                                   {},
                                                   {"BasicReport_", "ZFCReport_"},
                                                   {},
                                                   {"basic.pdf", "zoom.pdf"},
                                                   {}}),
                         [](const ::testing::TestParamInfo<RunCase>& info) {
                             // The case name becomes the test-name suffix.
                             return info.param.name;
                         });

TEST(ReportButton, TheZoomFocusReportShowsItsPointsAndLeavesTheViewAsItWas) {
    ReportBench bench;
    bench.state().ZTNummer = 2;
    bench.state().ZoomTrack[0] = {24.0, 0.012};
    bench.state().ZoomTrack[1] = {70.0, -0.031};
    // The basic save is cancelled, so only the zoom report is written.
    bench.dialogs.save_answers = {std::nullopt, bench.station.path("report/zoom")};
    QWidget* view = bench.form.findChild<QWidget*>(QStringLiteral("Panel19"));
    const bool shown_before = view->isVisible();
    bench.pressReport();

    const QString text = pdfLayoutText(bench.station.path("report/zoom.pdf"));
    // The second point is on a row numbered 1, with its position to one decimal and its value to
    // three decimals, including the sign.
    EXPECT_EQ(matchingLines(text, QStringLiteral("^\\s*1\\s+70\\.0 mm\\s+-0\\.031 mm")), 1)
        << text.toStdString();
    EXPECT_EQ(bench.dialogs.shown.back().text, "View the Zoom-focus report?");
    // Making the report must leave Panel19's visibility as it was before the press.
    EXPECT_EQ(view->isVisible(), shown_before);
}

// A station file in a layout's or a picture's place that is no plain file: the report is still
// made, and the console names the file and why beside the note at the page's foot.
struct RefusedFileCase {
    const char* name;
    const char* file;
    // Creates, at the given path, the non-plain file that takes the layout's or picture's place.
    void (*make)(const std::string& path);
    const char* console; // what the console line says after the report's path
};

void PrintTo(const RefusedFileCase& c, std::ostream* out) {
    *out << c.name;
}

class RefusedStationFile : public ::testing::TestWithParam<RefusedFileCase> {};

TEST_P(RefusedStationFile, IsNamedOnTheConsoleAndTheReportMadeWithoutIt) {
    ReportBench bench;
    const std::string file = bench.station.path(GetParam().file);
    GetParam().make(file);
    bench.dialogs.save_answers = {bench.station.path("report/refused")};
    bench.pressReport();

    const std::string pdf = bench.station.path("report/refused.pdf");
    EXPECT_FALSE(pdfLayoutText(pdf).isEmpty());
    // A console entry must equal the report path, ": ", the case's text, the file's path and
    // NotPlainFileMessage joined together.
    EXPECT_NE(std::find(bench.shell.console.begin(), bench.shell.console.end(),
                        pdf + ": " + GetParam().console + file + NotPlainFileMessage),
              bench.shell.console.end())
        << ::testing::PrintToString(bench.shell.console);
}

// A named pipe stands where the layout file is expected, and a folder stands where the logo is
// expected.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedStationFile,
    ::testing::Values(RefusedFileCase{"LayoutAPipe", "BasicReport1.json", makeFifo,
                                      "Built-in layout: the template cannot be used: "},
                      RefusedFileCase{"LogoAFolder", "logo.jpg", makeFolder, "No logo: "}),
    [](const ::testing::TestParamInfo<RefusedFileCase>& info) { return info.param.name; });

} // namespace
} // namespace korvane
