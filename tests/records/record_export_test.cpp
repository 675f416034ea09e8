/*
 * Checks that exported checks read back from CSV and from JSON equal the ones written, both in the
 * C locale and with Qt and C++ set to a language whose decimal point is not a dot. Builders make
 * one full scale check and derive zoom, cancelled and free-text variants from it, and the
 * parameterised fixture sets the locale in SetUp and restores it in TearDown. A CSV test requires
 * text that a spreadsheet would run as a formula to be quoted, while negative numbers stay
 * numbers. File tests require WriteChecks to replace a target whole, and a failing write to name
 * the target and leave every file as it was.
 */
#include "records/record_export.h"

#include "tests/records/exported_checks.h"
#include "tests/records/sample_records.h"
#include "tests/storage/file_size_limit.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <locale>
#include <optional>
#include <string>
#include <vector>

namespace korvane {
namespace {

// Used for the infinity mark's measured distance and error, and negated in freeTextCheck, so both
// signs of infinity must survive each format.
constexpr double Infinity = std::numeric_limits<double>::infinity();

// ---- The checks written ----

CheckRecord fullScaleCheck() {
    CheckRecord check;
    check.record_id = "3f1c9a";
    // A non-ASCII serial, and a make and model with an en dash and Ø, so that the exported text
    // must keep multibyte characters.
    check.lens = {"ÄB-7731/x", 85.3};
    check.make_model = "Prime 85 T1.9 – Ø 95";
    // QTimeZone(7200) is a fixed offset of two hours from UTC, and the time carries 321
    // milliseconds, so the read-back comparison covers an offset and sub-second precision.
    check.checked_at = QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9, 321), QTimeZone(7200));
    check.station_name = "Bench north";
    check.operator_name = "J. Smit";
    check.program_version = "1.0.6";
    check.mount_state = "long";
    check.collimator_state = "lens in";
    check.kind = CheckKind::ScaleCheck;
    // The four marks cover an infinite measurement, an outside verdict, a mark with every measured
    // value empty, and values such as 450.1 - 0.1 and -1/3 that have no short decimal form, so the
    // exports must write enough digits to come back bit for bit.
    check.scale_marks = {
        {"∞", 1e12, Infinity, Infinity, 0.8125, "within", 0.5, std::nullopt},
        {"1.20", 1200.0, 1188.5, -11.5, -1.0625, "outside", 0.75, 9.25},
        {"0.90", 900.0, std::nullopt, std::nullopt, std::nullopt, "not measured", 0.5, 4.125},
        {"0.45", 450.1, 450.1 - 0.1, -0.1, -1.0 / 3.0, "within", 0.5, 0.3},
    };
    // Fractional values above a thousand: under DecimalComma a C++ stream would write 268.412,75
    // for the first, which is what the locale cases guard against.
    check.best_focus_h_counts = 268'412.75;
    check.best_focus_v_counts = 268'190.5;
    check.h_v_distance_mm = -0.333;
    check.back_focus_offset_at_infinity_mm = 0.0475;
    return check;
}

// Scale marks are cleared and zoom points added, including a negative position, and the back-focus
// offset is emptied so that an unset optional on the check is exported too.
CheckRecord zoomTrack() {
    CheckRecord check = fullScaleCheck();
    check.kind = CheckKind::ZoomTrack;
    check.scale_marks.clear();
    check.zoom_points = {{24.5, 268'855, 0.0125}, {35.0, -1'250, -0.03}, {70.25, 536'500, 0.1}};
    check.back_focus_offset_at_infinity_mm.reset();
    return check;
}

// Only the first two marks are kept, the second turned into an unmeasured one, and three results
// are emptied, as a run stopped part way would leave them.
CheckRecord cancelledCheck() {
    CheckRecord check = fullScaleCheck();
    check.outcome = CheckOutcome::Cancelled;
    check.scale_marks.resize(2);
    check.scale_marks[1] = {"1.20",       1200.0,         std::nullopt, std::nullopt,
                            std::nullopt, "not measured", 0.75,         std::nullopt};
    check.best_focus_v_counts.reset();
    check.h_v_distance_mm.reset();
    check.back_focus_offset_at_infinity_mm.reset();
    return check;
}

// Texts a spreadsheet or a CSV reader could take for something else.
CheckRecord freeTextCheck() {
    // Built on zoomTrack, so the zoom points stay while the marks are replaced; every text starts
    // with a character a spreadsheet treats as a formula or number sign, or holds quotes, commas,
    // tabs or line breaks.
    CheckRecord check = zoomTrack();
    check.record_id = "'quoted id";
    check.lens.serial_number = "-4711";
    check.make_model = "=HYPERLINK(\"http://x\",\"lens\"), 50mm";
    check.station_name = "+Bench \"south\"\r\nsecond line";
    check.operator_name = "@admin\nnight shift";
    check.program_version = "\t1.0";
    check.mount_state = "short,\nlong";
    check.scale_marks = {{"3'4\"", 1016.0, 1019.25, 3.25, 0.4375, "=within", 0.5, 7.5},
                         {"-", 1.0, -Infinity, -Infinity, -Infinity, "\rx", 0.5, 0.0}};
    return check;
}

// Sequences 12, 9, 6 and 3, in that order: four checks with ids r12, r9, r6 and r3.
std::vector<CheckRecord> history() {
    std::vector<CheckRecord> checks;
    for (int sequence = 12; sequence > 0; sequence -= 3) {
        checks.push_back(SampleCheck(sequence));
        checks.back().record_id = "r" + std::to_string(sequence);
    }
    return checks;
}

// ---- Round trips ----

struct ExportCase {
    const char* name;
    // Called by each test through the fixture's member initialiser, so every test gets its checks
    // built afresh.
    std::vector<CheckRecord> (*make)();
    const char* locale; // the program's language while the case runs; none: the C locale
};

// A failing case is named, not shown as bytes.
void PrintTo(const ExportCase& c, std::ostream* out) {
    *out << c.name;
}

// What a C++ stream would write in a language with a decimal comma.
class DecimalComma : public std::numpunct<char> {
  protected:
    // With this facet, 268412.75 streamed through a default C++ stream comes out as 268.412,75:
    // comma for decimals, dot between groups of three digits.
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

class ExportedChecks : public ::testing::TestWithParam<ExportCase> {
  protected:
    // The locale is switched only for cases that name one, and the Qt language is required to have
    // a non-dot decimal point, so a case cannot silently pass under a dot.
    void SetUp() override {
        if (GetParam().locale != nullptr) {
            QLocale::setDefault(QLocale(QString::fromLatin1(GetParam().locale)));
            // The same decimal-comma facet is used for every locale case, Arabic included, because
            // only the C++ side is controlled here; the std::locale takes ownership of the facet.
            std::locale::global(std::locale(std::locale::classic(), new DecimalComma));
            ASSERT_NE(QLocale().decimalPoint(), QStringLiteral("."));
        }
    }
    // The saved members were captured when the fixture was built, before SetUp changed anything,
    // so the earlier locales come back even after a failed assertion in SetUp.
    void TearDown() override {
        QLocale::setDefault(saved_qt_locale_);
        std::locale::global(saved_locale_);
    }

    // Built at construction, under whatever locale was in force before SetUp.
    std::vector<CheckRecord> checks_ = GetParam().make();

  private:
    QLocale saved_qt_locale_;
    std::locale saved_locale_;
};

TEST_P(ExportedChecks, ReadBackFromCsvAsTheChecks) {
    // A single check goes through the one-record overload, while none or several go through the
    // list overload; both are read back by the same reader.
    const std::string csv = checks_.size() == 1 ? ChecksAsCsv(checks_[0]) : ChecksAsCsv(checks_);
    EXPECT_EQ(ChecksOfCsv(csv), checks_);
}

TEST_P(ExportedChecks, ReadBackFromJsonAsTheChecks) {
    const std::string json = checks_.size() == 1 ? ChecksAsJson(checks_[0]) : ChecksAsJson(checks_);
    EXPECT_EQ(ChecksOfJson(json), checks_);
}

// Each case's name becomes its test name, so a failure reads as, for example, FreeTextInArabic.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExportedChecks,
    ::testing::Values(
        ExportCase{"FullScaleCheck", [] { return std::vector{fullScaleCheck()}; }, nullptr},
        ExportCase{"ZoomTrack", [] { return std::vector{zoomTrack()}; }, nullptr},
        ExportCase{"CancelledCheck", [] { return std::vector{cancelledCheck()}; }, nullptr},
        ExportCase{"FreeText", [] { return std::vector{freeTextCheck()}; }, nullptr},
        ExportCase{"LensHistory", history, nullptr},
        ExportCase{"NoChecks", [] { return std::vector<CheckRecord>{}; }, nullptr},
        ExportCase{"FullScaleCheckInGerman", [] { return std::vector{fullScaleCheck()}; }, "de_DE"},
        ExportCase{"LensHistoryInGerman", history, "de_DE"},
        ExportCase{"FreeTextInArabic", [] { return std::vector{freeTextCheck()}; }, "ar_EG"}),
    [](const auto& info) { return std::string(info.param.name); });

// The rows the test reads are the check at 0, its two marks at 1 and 2, and its three zoom points
// at 3 to 5; the values -inf, -0.03 and -1250 come from the second mark and the second zoom point.
TEST(CsvExport, KeepsFormulaTextFromASpreadsheetButLeavesNegativeNumbersNumbers) {
    const CsvTable table(ChecksAsCsv(freeTextCheck()));
    EXPECT_EQ(table.at(0, "make_model"), "'=HYPERLINK(\"http://x\",\"lens\"), 50mm");
    // The serial is text even though it looks like a negative number, so it gets the quote, unlike
    // the numeric h_v_distance_mm in the next line.
    EXPECT_EQ(table.at(0, "serial_number"), "'-4711");
    EXPECT_EQ(table.at(0, "h_v_distance_mm"), "-0.333");
    EXPECT_EQ(table.at(2, "error_mm"), "-inf");
    EXPECT_EQ(table.at(4, "back_focus_deviation_mm"), "-0.03");
    EXPECT_EQ(table.at(4, "position_counts"), "-1250");
}

// ---- Files ----

std::vector<CheckRecord> historyAndOddities() {
    // Six checks: the four of history, then the free-text and full scale checks.
    std::vector<CheckRecord> checks = history();
    checks.push_back(freeTextCheck());
    checks.push_back(fullScaleCheck());
    return checks;
}

// Uses EXPECT rather than ASSERT because ASSERT cannot be used in a function that returns a value;
// a failed open still fails the test.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// Truncate makes sure a shorter write leaves none of an earlier, longer content behind.
void writeFileBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Every file and folder under `folder`: a write leaves no temporary behind.
QStringList entriesUnder(const QString& folder) {
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        entries << QDir(folder).relativeFilePath(it.next());
    }
    entries.sort();
    return entries;
}

class ExportFile : public ::testing::TestWithParam<ExportFormat> {
  protected:
    void SetUp() override { ASSERT_TRUE(folder_.isValid()); }
    QString path(const char* name) const { return QDir(folder_.path()).filePath(name); }

    QTemporaryDir folder_;
};

// The target is first filled with 100000 bytes of 'x', so any of them left after the export would
// spoil the read-back.
TEST_P(ExportFile, ReplacesAFileWithTheChecks) {
    const QString target = path("lens.export");
    writeFileBytes(target, QByteArray(100'000, 'x'));
    const std::vector<CheckRecord> checks = historyAndOddities();

    const ExportWrite write = WriteChecks(target.toStdString(), GetParam(), checks);

    ASSERT_TRUE(write.written()) << write.error;
    EXPECT_EQ(ChecksOf(GetParam(), fileBytes(target).toStdString()), checks);
    // Only the target may remain in the folder after the write.
    EXPECT_EQ(entriesUnder(folder_.path()), QStringList{"lens.export"});
}

INSTANTIATE_TEST_SUITE_P(Formats, ExportFile,
                         ::testing::Values(ExportFormat::Csv, ExportFormat::Json),
                         [](const auto& info) {
                             return info.param == ExportFormat::Csv ? "Csv" : "Json";
                         });

// What an earlier export left, which a failed one must not touch.
QByteArray keptBytes() {
    // Placed at the kept path before each failing write, and compared byte for byte afterwards.
    return "row_kind,record_id\r\ncheck,from an earlier export\r\n";
}

// Where a write is asked to go, and the file already there that must stay as it is.
struct FailedWritePlaces {
    QString target;
    QString kept;
};

struct FailedWriteCase {
    const char* name;
    FailedWritePlaces (*prepare)(const QDir& folder);
    // For 512, writes that go past that size fail, as they would on a full disk.
    rlim_t file_size_limit_bytes; // 0: none
};

// A failing case is named, not shown as bytes.
void PrintTo(const FailedWriteCase& c, std::ostream* out) {
    *out << c.name;
}

// Root may write into any folder whatever its permissions, and the tests may run as root:
// these writes fail for root as well.
FailedWritePlaces pathIsAFolder(const QDir& folder) {
    // The target is itself a folder, and the kept file lives inside it.
    EXPECT_TRUE(folder.mkdir("lens.csv"));
    return {folder.filePath("lens.csv"), folder.filePath("lens.csv/kept.csv")};
}

FailedWritePlaces folderIsAFile(const QDir& folder) {
    // The target sits under kept.csv, which the test creates as a file, so its parent folder can
    // never exist.
    return {folder.filePath("kept.csv/lens.csv"), folder.filePath("kept.csv")};
}

FailedWritePlaces diskFullHalfWay(const QDir& folder) {
    // The target is the kept file itself, so a write cut off by the size limit must not leave a
    // partial export in its place.
    return {folder.filePath("kept.csv"), folder.filePath("kept.csv")};
}

class FailedExport : public ::testing::TestWithParam<FailedWriteCase> {
  protected:
    void SetUp() override { ASSERT_TRUE(folder_.isValid()); }

    QTemporaryDir folder_;
};

// prepare runs first and the kept bytes are written afterwards, which is what makes kept.csv a
// file in the FolderIsAFile case.
TEST_P(FailedExport, NamesTheFileAndLeavesWhatWasThere) {
    const FailedWritePlaces places = GetParam().prepare(QDir(folder_.path()));
    writeFileBytes(places.kept, keptBytes());
    const QStringList entries_before = entriesUnder(folder_.path());

    for (const ExportFormat format : {ExportFormat::Csv, ExportFormat::Json}) {
        std::optional<FileSizeLimit> limit;
        if (GetParam().file_size_limit_bytes > 0) {
            // The limit exists only while WriteChecks runs; it is reset before the checks that
            // follow and before the next format.
            limit.emplace(GetParam().file_size_limit_bytes);
        }
        const ExportWrite write =
            WriteChecks(places.target.toStdString(), format, historyAndOddities());
        limit.reset();

        EXPECT_FALSE(write.written());
        // The error must name the target path, whichever way the write failed.
        EXPECT_THAT(write.error, ::testing::HasSubstr(places.target.toStdString()));
        EXPECT_EQ(fileBytes(places.kept), keptBytes());
        EXPECT_EQ(entriesUnder(folder_.path()), entries_before);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FailedExport,
                         ::testing::Values(FailedWriteCase{"PathIsAFolder", pathIsAFolder, 0},
                                           FailedWriteCase{"FolderIsAFile", folderIsAFile, 0},
                                           FailedWriteCase{"DiskFullHalfWay", diskFullHalfWay,
                                                           512}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace korvane
