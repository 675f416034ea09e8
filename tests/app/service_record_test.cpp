/*
 * Tests the service record of lens checks in two ways. Some tests keep ScaleCheckRecord values
 * directly in a ServiceRecord or SqlRecordStore and read them back. Others drive a WindowUnderTest
 * through its buttons, keypads and scripted dialogs, as a technician would. The parameterised
 * SinceLastCheckOf and BackFocusKept suites list their cases as EarlierCase and BackFocusCase
 * values, each printed by its name. checkedState builds the scale-check states the comparisons
 * start from, and minute gives fixed UTC times so the order of checks and their shown times
 * compare exactly. Writes made on the records thread are awaited with waitFor before the file is
 * read.
 */
#include "app/service_record.h"

#include "app/check_records.h"
#include "app/focus_keypads.h"
#include "app/history_view.h"
#include "app/scale_check_view.h"
#include "records/sql_record_store.h"
#include "tests/app/window_under_test.h"
#include "tests/wait_for.h"

#include <QCoreApplication>
#include <QDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSysInfo>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace korvane {
namespace {

// The identity of records built directly in these tests; checks kept through the window carry the
// machine's host name instead, as the declined-check test expects.
const BenchIdentity Bench{
    .station_name = "bench-1", .operator_name = "tech", .program_version = "V"};

// A check of lens 47 at 50 mm with marks "1.20" and "3.00": their errors in mm (none: not
// measured), and the distance the second mark stands for.
KorvaneState checkedState(std::optional<double> error_near_mm, std::optional<double> error_far_mm,
                          double far_mark_mm = 3000.0) {
    KorvaneState state;
    state.LensSerialNumber = 47;
    ScaleCheckResult& check = state.ScaleCheck;
    check.focal_length_mm = 50.0;
    check.tolerance_dof = 0.5;
    // The far mark's distance defaults to 3000 mm, matching its label "3.00"; the recalibration
    // case passes 3100 so the same label stands for another distance.
    const std::pair<const char*, double> marks[] = {{"1.20", 1200.0}, {"3.00", far_mark_mm}};
    const std::optional<double> errors[] = {error_near_mm, error_far_mm};
    for (int i = 0; i < 2; ++i) {
        ScaleCheckRow row;
        row.row = i + 1;
        row.mark = marks[i].first;
        row.mark_mm = marks[i].second;
        // Only a measured mark gets a measured distance, an error and a Within verdict; an
        // unmeasured row keeps its defaults. The error in depth of field is the error over 100, so
        // 4.4 mm gives 0.044, the value the MarkTrends test expects.
        if (errors[i]) {
            row.measured_mm = marks[i].second + *errors[i];
            row.error_mm = *errors[i];
            row.error_dof = *errors[i] / 100.0;
            row.verdict = ScaleVerdict::Within;
        }
        check.rows.push_back(row);
    }
    return state;
}

// Times on one fixed UTC day at 10:m; earlier checks are kept at minute 10 and the new one at
// minute 30, so "earlier" is decided by these values alone.
QDateTime minute(int m) {
    return QDateTime(QDate(2026, 12, 1), QTime(10, m), Qt::UTC);
}

// One comparison scenario: how the earlier check gets kept, the state checked now, and the change
// expected per mark or, when there is none, a piece of the reason given.
struct EarlierCase {
    const char* name;
    std::function<void(ServiceRecord&)> keep_earlier;
    KorvaneState now;
    std::vector<std::optional<double>> change_mm; // per mark; empty: no comparison
    const char* missing;                          // part of why there is none
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const EarlierCase& c, std::ostream* out) {
    *out << c.name;
}

class SinceLastCheckOf : public ::testing::TestWithParam<EarlierCase> {};

// Keeps the earlier check and then the new one in a fresh temporary folder, and asks for the
// comparison that follows the new one.
TEST_P(SinceLastCheckOf, TheScaleCheckJustKept) {
    const EarlierCase& c = GetParam();
    QTemporaryDir folder;
    std::vector<std::string> not_kept;
    // Collects each reason a record was not kept, so a successful case can expect none.
    ServiceRecord record(Bench, [&not_kept](const std::string& why) { not_kept.push_back(why); });
    record.use(
        std::make_unique<RecordKeeper>(folder.path().toStdString(), "", [](const std::string&) {}));
    c.keep_earlier(record);
    record.keep(ScaleCheckRecord(c.now, Bench, true, minute(30)));

    std::string missing;
    // When no comparison is possible, the reason is written into missing instead.
    const std::optional<SinceLastCheck> since = record.sinceLastCheck(missing);
    if (c.change_mm.empty()) {
        ASSERT_FALSE(since);
        EXPECT_NE(missing.find(c.missing), std::string::npos) << missing;
        return;
    }
    ASSERT_TRUE(since) << missing;
    QCoreApplication::processEvents(); // the writes' outcomes, which came before the read's
    EXPECT_TRUE(not_kept.empty());
    EXPECT_EQ(since->station_name, "bench-1");
    // The comparison is dated by the earlier check at minute 10, not by the one just kept at
    // minute 30.
    EXPECT_EQ(since->checked_at, minute(10));
    ASSERT_EQ(since->changes.size(), c.change_mm.size());
    for (std::size_t i = 0; i < c.change_mm.size(); ++i) {
        EXPECT_EQ(since->changes[i].change_mm.has_value(), c.change_mm[i].has_value()) << i;
        // Values are compared only when both sides have one; a mismatch in presence has already
        // been reported by the line above.
        if (c.change_mm[i] && since->changes[i].change_mm) {
            EXPECT_NEAR(*since->changes[i].change_mm, *c.change_mm[i], 1e-9) << i;
        }
    }
}

// Returns a step that keeps state as a check at minute 10; passing false keeps it as a check not
// tried at every mark, which the cancelled case uses.
std::function<void(ServiceRecord&)> keeps(KorvaneState state, bool all_marks_tried = true) {
    return [state, all_marks_tried](ServiceRecord& record) {
        record.keep(ScaleCheckRecord(state, Bench, all_marks_tried, minute(10)));
    };
}

// Clears the serial number, so the check belongs to no numbered lens.
KorvaneState withoutSerial(KorvaneState state) {
    state.LensSerialNumber.reset();
    return state;
}

// Worked changes: 5.9 - 4.4 = 1.5 mm at "1.20" and -40 - (-50) = 10 mm at "3.00". A mark not
// measured before, or one whose distance moved from 3100 to 3000 mm, has no change. A cancelled or
// serial-less earlier check leaves nothing to compare ("none kept"), and a current lens without a
// serial is refused for its serial number.
INSTANTIATE_TEST_SUITE_P(
    Cases, SinceLastCheckOf,
    ::testing::Values(EarlierCase{"EachMarksChange",
                                  keeps(checkedState(4.4, -50.0)),
                                  checkedState(5.9, -40.0),
                                  {1.5, 10.0},
                                  ""},
                      EarlierCase{"AMarkNotMeasuredThenHasNoChange",
                                  keeps(checkedState(4.4, std::nullopt)),
                                  checkedState(5.9, -40.0),
                                  {1.5, std::nullopt},
                                  ""},
                      EarlierCase{"AMarkRecalibratedSinceIsAnotherMark",
                                  keeps(checkedState(4.4, -50.0, 3100.0)),
                                  checkedState(5.9, -40.0),
                                  {1.5, std::nullopt},
                                  ""},
                      EarlierCase{"ACancelledCheckIsNoComparison",
                                  keeps(checkedState(4.4, -50.0), false),
                                  checkedState(5.9, -40.0),
                                  {},
                                  "none kept"},
                      EarlierCase{"AnotherLensIsNoComparison",
                                  keeps(withoutSerial(checkedState(4.4, -50.0))),
                                  checkedState(5.9, -40.0),
                                  {},
                                  "none kept"},
                      EarlierCase{"ALensWithoutSerialIsNotCompared",
                                  keeps(checkedState(4.4, -50.0)),
                                  withoutSerial(checkedState(5.9, -40.0)),
                                  {},
                                  "serial number"}),
    [](const ::testing::TestParamInfo<EarlierCase>& info) { return info.param.name; });

// A file that is not the program's is told once and never written; the checks are not kept.
TEST(ServiceRecordFile, SomeoneElsesFileIsToldAndLeftAlone) {
    WindowUnderTest window;
    const std::string foreign = "not a database, but a technician's notes\n";
    // The foreign contents are written before start-up, so the records thread finds them when it
    // opens the file.
    window.station.write(RecordsFileName, foreign);
    window.startHomed();
    // Counts the console lines that contain the given words.
    const auto told = [&window](const std::string& words) {
        return std::count_if(
            window.shell.console.begin(), window.shell.console.end(),
            [&words](const std::string& line) { return line.find(words) != std::string::npos; });
    };
    // Told once the records thread has opened the file.
    ASSERT_TRUE(waitFor([&told] { return told("not kept in the service record") == 1; }));
    // The file's name is given once, with the message.
    EXPECT_EQ(told(RecordsFileName), 1);
    // The file is left byte for byte as it was.
    EXPECT_EQ(window.station.read(RecordsFileName), foreign);
}

// A scale check the technician declines at its first mark is kept, cancelled, with its marks
// unmeasured, under the lens last recalled.
TEST(ServiceRecordFile, ADeclinedScaleCheckIsKeptAsCancelled) {
    WindowUnderTest window;
    window.startHomed();
    // An actuator, a focal length and serial 47 are set, so the check can start and is filed under
    // lens 47 at 50 mm.
    window.state().IOWaarden.ActuatorPresent = true;
    window.state().Meting.FocalLenght = 50.0;
    window.state().LensSerialNumber = 47;
    window.form.findChild<QPushButton*>("ScaleCheckButton")->click();
    // The scripted answer to the first mark's question declines it.
    window.dialogs.answers = {MessageAnswer::Cancel};
    window.form.findChild<QPushButton*>("ScaleCheckStart")->click();

    // A store of its own on the station folder, reading what the window's records thread wrote.
    SqlRecordStore store(window.station.path(""));
    RecordsRead read;
    // Written on the records thread.
    ASSERT_TRUE(waitFor([&] {
        read = store.checksOf(LensKey{"47", 50.0});
        return !read.error.empty() || !read.checks.empty();
    }));
    ASSERT_EQ(read.error, "");
    ASSERT_EQ(read.checks.size(), 1U);
    const CheckRecord& check = read.checks[0];
    EXPECT_EQ(check.kind, CheckKind::ScaleCheck);
    EXPECT_EQ(check.outcome, CheckOutcome::Cancelled);
    ASSERT_FALSE(check.scale_marks.empty());
    // The declined first mark is kept with the words "not measured" and no error value.
    EXPECT_EQ(check.scale_marks[0].verdict, "not measured");
    EXPECT_FALSE(check.scale_marks[0].error_mm);
    EXPECT_FALSE(check.program_version.empty());
    EXPECT_FALSE(check.operator_name.empty()) << "the account, even without USER";
    EXPECT_EQ(check.station_name, QSysInfo::machineHostName().toStdString());
}

// A bench pointed at a records server that is not there keeps its checks in the station's file,
// says so, and counts them as waiting.
TEST(ServiceRecordFile, ChecksWaitInTheFileForAServerThatIsAway) {
    WindowUnderTest window;
    // An empty temporary folder is given as the host, so the connection finds no server there.
    QTemporaryDir no_server;
    window.form.setRecordsServer("host=" + no_server.path().toStdString() +
                                 " port=5432 dbname=korvane user=bench");
    window.startHomed();
    window.state().IOWaarden.ActuatorPresent = true;
    window.state().LensSerialNumber = 47;
    window.form.findChild<QPushButton*>("ScaleCheckButton")->click();
    window.dialogs.answers = {MessageAnswer::Cancel};
    window.form.findChild<QPushButton*>("ScaleCheckStart")->click();

    const auto told = [&window](const std::string& words) {
        return std::any_of(
            window.shell.console.begin(), window.shell.console.end(),
            [&words](const std::string& line) { return line.find(words) != std::string::npos; });
    };
    // The console counts the checks left in the station's file until the server can take them.
    ASSERT_TRUE(waitFor([&told] { return told("1 checks wait for the records server"); }));
    SqlRecordStore file(window.station.path(""));
    // Found under the lens key built from the bench's current state.
    EXPECT_EQ(
        file.checksOf(LensOnBench(window.state(), window.state().Meting.FocalLenght)).checks.size(),
        1U);
    // The file itself counts the same one check as not yet sent.
    EXPECT_EQ(file.unsentCount().count, 1);
}

// Two checks of lens 47 kept, a third of another lens: the serial keypad's "Service record"
// shows the lens's two newest first, and the comparison each mark's change.
TEST(ServiceRecordFile, TheSerialKeypadShowsTheLensesChecksAndTheirComparison) {
    WindowUnderTest window;
    window.startHomed();
    window.state().Meting.FocalLenght = 50.0;
    {
        // The block ends this store before the window opens the same file.
        SqlRecordStore store(window.station.path(""));
        // Four checks: lens 47 at 50 mm at minutes 10 and 20, a serial-less one at 25, and lens 47
        // at 75 mm at 30.
        ASSERT_TRUE(store.add(ScaleCheckRecord(checkedState(4.4, -50.0), Bench, true, minute(10)))
                        .stored());
        CheckRecord newest = ScaleCheckRecord(checkedState(5.9, -40.0), Bench, true, minute(20));
        // Only the newest check has a make and model, and the title shows it.
        newest.make_model = "Cooke S4/i";
        ASSERT_TRUE(store.add(newest).stored());
        ASSERT_TRUE(store
                        .add(ScaleCheckRecord(withoutSerial(checkedState(0.0, 0.0)), Bench, true,
                                              minute(25)))
                        .stored());
        KorvaneState at_75_mm = checkedState(1.0, 1.0);
        at_75_mm.ScaleCheck.focal_length_mm = 75.0;
        ASSERT_TRUE(store.add(ScaleCheckRecord(at_75_mm, Bench, true, minute(30))).stored());
    }
    window.form.keypads().SpeedButton11Click();
    auto* keypad = window.form.findChild<QDialog*>("StoreRecallInputForm");
    for (const char* key : {"BitBtn11", "BitBtn1", "HistoryButton"}) { // 4, 7, history
        keypad->findChild<QPushButton*>(key)->click();
    }

    auto* panel = window.form.findChild<QWidget*>("HistoryPanel");
    ASSERT_FALSE(panel->isHidden());
    auto* table = window.form.findChild<QTableWidget*>("HistoryTable");
    // Only lens 47 at 50 mm is listed: the serial-less check and the 75 mm one are left out.
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_EQ(panel->findChild<QLabel*>("HistoryTitle")->text(),
              "Service record: lens 47, 50.0 mm, Cooke S4/i");
    const auto cell = [table](int row, int column) {
        return table->item(row, column)->text().toStdString();
    };
    // Newest first, shown in local time to the minute.
    EXPECT_EQ(cell(0, 0), minute(20).toLocalTime().toString("yyyy-MM-dd HH:mm").toStdString());
    EXPECT_EQ(cell(1, 0), minute(10).toLocalTime().toString("yyyy-MM-dd HH:mm").toStdString());
    EXPECT_EQ(cell(0, 1), "Scale check");
    EXPECT_EQ(cell(0, 3), "bench-1");
    // Every measured mark of checkedState is Within, so none is outside.
    EXPECT_EQ(cell(0, 4), "0 outside");

    // The serial alone: the lens at 75 mm too, each check with its focal length.
    auto* focal_lengths = panel->findChild<QPushButton*>("HistoryFocalLengths");
    EXPECT_EQ(focal_lengths->text(), "Every focal length");
    // The button switches the filter and then names the other choice; with every focal length, the
    // 75 mm check at minute 30 leads.
    focal_lengths->click();
    ASSERT_EQ(table->rowCount(), 3);
    EXPECT_EQ(cell(0, 1), "Scale check, 75.0 mm");
    EXPECT_EQ(cell(1, 1), "Scale check, 50.0 mm");
    EXPECT_EQ(focal_lengths->text(), "This focal length");
    focal_lengths->click();
    ASSERT_EQ(table->rowCount(), 2);

    // The comparison view has a row per mark: earlier error, newest error and their change.
    // Traced: +4.4 to +5.9 gives +1.5 at "1.20", and -50 to -40 gives +10.0 at "3.00".
    panel->findChild<QPushButton*>("HistoryCompare")->click();
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_EQ(cell(0, 0), "1.20");
    EXPECT_EQ(cell(0, 1), "+4.4 mm");
    EXPECT_EQ(cell(0, 2), "+5.9 mm");
    EXPECT_EQ(cell(0, 3), "+1.5 mm");
    EXPECT_EQ(cell(1, 3), "+10.0 mm");

    // Exported as JSON into the station folder's `name`: the checks written.
    const auto exportAs = [&window, panel](const std::string& name) {
        window.dialogs.save_answers = {window.station.path(name)};
        panel->findChild<QPushButton*>("HistoryExport")->click();
        return QJsonDocument::fromJson(QByteArray::fromStdString(window.station.read(name)))
            .object()
            .value("checks")
            .toArray();
    };
    // The export: JSON for a name that ends so, the lens's checks and no other's.
    const QJsonArray checks = exportAs("lens-47.json");
    ASSERT_EQ(checks.size(), 2);
    // The serial number is exported as a string.
    EXPECT_EQ(checks[0].toObject().value("serial_number").toString(), "47");

    // Back to the list, the older check touched: that check alone.
    panel->findChild<QPushButton*>("HistoryCompare")->click();
    // Row 1 is the older check at minute 10; with a row selected, the export holds that check
    // only.
    table->selectRow(1);
    const QJsonArray one = exportAs("one-check.json");
    ASSERT_EQ(one.size(), 1);
    // The check's time is exported in UTC as ISO 8601 with milliseconds.
    EXPECT_EQ(one[0].toObject().value("checked_at_utc").toString().toStdString(),
              minute(10).toString(Qt::ISODateWithMs).toStdString());
}

// The input is newest first. The Report in the middle is not a scale check and is left out, while
// the minute-10 check not tried at every mark still counts. Each mark's points run oldest first:
// "1.20" has 0.044 then 0.059. "3.00" has only the minute-20 point, as it was not measured at
// minute 10. The tolerance comes from tolerance_dof, 0.5.
TEST(MarkTrendsOf, EachMarkOverTheScaleChecksOldestFirstWithGaps) {
    CheckRecord other = ScaleCheckRecord(checkedState(1.0, 1.0), Bench, true, minute(15));
    other.kind = CheckKind::Report;
    const std::vector<CheckRecord> newest_first{
        ScaleCheckRecord(checkedState(5.9, -40.0), Bench, true, minute(20)), other,
        ScaleCheckRecord(checkedState(4.4, std::nullopt), Bench, false, minute(10))};
    const std::vector<MarkTrend> trends = MarkTrends(newest_first);
    ASSERT_EQ(trends.size(), 2U);
    EXPECT_EQ(trends[0].mark, "1.20");
    ASSERT_EQ(trends[0].error_dof.size(), 2U);
    EXPECT_EQ(trends[0].error_dof[0].first, minute(10));
    EXPECT_DOUBLE_EQ(trends[0].error_dof[0].second, 0.044);
    EXPECT_DOUBLE_EQ(trends[0].error_dof[1].second, 0.059);
    EXPECT_EQ(trends[1].mark, "3.00");
    ASSERT_EQ(trends[1].error_dof.size(), 1U) << "not measured in the first check";
    EXPECT_EQ(trends[1].error_dof[0].first, minute(20));
    EXPECT_EQ(TrendTolerance(newest_first), 0.5);
}

struct BackFocusCase {
    const char* name;
    // The ∞ glyph here is the label the existing comments give the zoom bar's button.
    bool at_infinity;                     // the ∞ button pressed, else a preset's place
    int shim_signage;                     // the settings' sign of the offset shown
    std::optional<double> offset_kept_mm; // none: no back-focus record
};

void PrintTo(const BackFocusCase& c, std::ostream* out) {
    *out << c.name;
}

class BackFocusKept : public ::testing::TestWithParam<BackFocusCase> {};

// Lens 47 at 48 mm stored in its lens memory with the target 200 counts from its reference:
// at ∞ the record keeps the offset the scale shows, (48 / 480)² x 200 x 0.00148779 mm.
TEST_P(BackFocusKept, WithTheLensMemoryStoredAtInfinity) {
    const BackFocusCase& c = GetParam();
    WindowUnderTest window;
    window.startHomed();
    window.state().IOWaarden.ActuatorPresent = true;
    window.state().IOWaarden.CollimatorLens = true;
    window.state().Meting.FocalLenght = 48.0;
    window.state().SetupSettings.ShimSignage = c.shim_signage;
    // The zoom bar has to be shown before its ∞ button can be pressed.
    window.form.findChild<QPushButton*>("SpeedButton12")->click(); // the zoom bar, with ∞
    if (c.at_infinity) {
        window.form.findChild<QPushButton*>("BitBtn47")->click();
    } else {
        // Without the ∞ button, a preset's place is chosen through CurrentWaarde.
        window.state().CurrentWaarde = 3;
    }
    window.state().Meting.BFOffset = 200; // as the fine scale leaves it
    // Stores lens 47 at 48 mm in the lens memory, which is what may add a back-focus record.
    window.form.keypads().WritePrevious(48.0, 47);

    const RecordsRead read = window.form.serviceRecord().checksOf(LensKey{"47", 48.0});
    ASSERT_EQ(read.error, "");
    // At a preset's place the lens memory is stored without any back-focus record.
    if (!c.offset_kept_mm) {
        EXPECT_TRUE(read.checks.empty());
        return;
    }
    ASSERT_EQ(read.checks.size(), 1U);
    const CheckRecord& check = read.checks[0];
    EXPECT_EQ(check.kind, CheckKind::BackFocusOffset);
    EXPECT_EQ(check.outcome, CheckOutcome::Completed);
    ASSERT_TRUE(check.back_focus_offset_at_infinity_mm);
    EXPECT_NEAR(*check.back_focus_offset_at_infinity_mm, *c.offset_kept_mm, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Places, BackFocusKept,
    ::testing::Values(BackFocusCase{"AtInfinity", true, 0, 0.00297558},
                      BackFocusCase{"AtInfinityShimSignReversed", true, 1, -0.00297558},
                      BackFocusCase{"AtAPresetNone", false, 0, std::nullopt}),
    [](const ::testing::TestParamInfo<BackFocusCase>& info) { return info.param.name; });

// Typed on the keyboard into the lens-memory keypad's make and model, ended with Return.
void typeMakeModel(QDialog& keypad, const QString& text) {
    auto* field = keypad.findChild<QLineEdit*>("MakeModelEdit");
    // Each character is sent as a key press with key code 0 and the character as its text.
    for (const QChar c : text) {
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(field, &key);
    }
    // Return alone, with no text, ends the entry.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(field, &enter);
}

// The make and model typed with a serial number is that lens's until another lens is stored:
// the keypad opens empty each time, and Return in the field stores nothing.
TEST(ServiceRecordFile, TheMakeAndModelTypedWithTheSerialGoesWithTheLensesChecks) {
    WindowUnderTest window;
    window.startHomed();
    window.state().Meting.FocalLenght = 75.0;
    const struct {
        std::vector<const char*> serial_keys;
        QString typed;
        std::string make_model_after;
    } steps[] = {
        {{"BitBtn11", "BitBtn1"}, "Cooke  S4/i 75 ", "Cooke S4/i 75"}, // 47, blanks evened
        {{"BitBtn11", "BitBtn1"}, "", "Cooke S4/i 75"},                // 47 again
        {{"BitBtn11", "BitBtn2"}, "", ""},                             // 48: not the Cooke
        {{"BitBtn11", "BitBtn2"}, "Zeiss Master Prime", "Zeiss Master Prime"},
    };
    auto* keypad = window.form.findChild<QDialog*>("StoreRecallInputForm");
    for (const auto& step : steps) {
        window.form.keypads().SpeedButton11Click();
        // Taken before any key, so the check below sees whether Return stored the lens.
        const std::optional<std::int32_t> serial_before = window.state().LensSerialNumber;
        for (const char* key : step.serial_keys) {
            keypad->findChild<QPushButton*>(key)->click();
        }
        typeMakeModel(*keypad, step.typed);
        EXPECT_EQ(window.state().LensSerialNumber, serial_before) << "Return stored nothing";
        // Only Store sets the lens and its make and model.
        keypad->findChild<QPushButton*>("BitBtn12")->click(); // Store
        EXPECT_EQ(window.state().LensMakeModel, step.make_model_after);
        // A new check record takes its make and model from the state at that moment.
        EXPECT_EQ(NewCheckRecord(window.state(), Bench, CheckKind::ScaleCheck,
                                 CheckOutcome::Completed, minute(0))
                      .make_model,
                  step.make_model_after);
    }
}

} // namespace
} // namespace korvane
