/*
 * Checks the reading and writing of the distance table file "Korvane-loc.ini". Its first line
 * holds the infinity reference and an optional note. Each further line is "bank collimator value
 * label" and fills the next row of that bank, first in the metric list and, after a marker line
 * such as "1 0 1 FEET", in the feet list. Read cases go through ReadLocFile and through a
 * text-only round trip, and reject cases show that a refused file leaves the state as it was.
 * Write cases show that WriteLocFile keeps the previous file as ".bak", keeps the first line as
 * read, and leaves the old file whole when a write fails.
 */
#include "storage/distance_table_file.h"

#include "storage/station_file_error.h"
#include "tests/storage/file_size_limit.h"
#include "tests/storage/station_folder.h"

#include <limits>
#include <ostream>
#include <vector>

namespace korvane {
namespace {

using DistanceTable = StationFolder;

// One expected cell, placed at [row][bank][scale]. Row counts from 1, and scale 0 is the metric
// list and 1 the feet list. waarde and collimator become Waarde and CollimatorRequired.
struct Entry {
    int row, bank, scale;
    std::string label;
    int waarde;
    int collimator;
};

struct ReadCase {
    std::string name;
    std::string file;
    int infinity_reference;
    std::vector<Entry> entries; // every entry that is not empty afterwards
};

// The first entry in which the tables differ, or empty when they are the same.
std::string tableDifference(const AfstandTabel& actual, const AfstandTabel& expected) {
    // Only rows 1 to PresetRows are compared. The message shows label, value and collimator of
    // both sides, so a failing case says which cell went wrong and how.
    for (int row = 1; row <= PresetRows; ++row) {
        for (int bank = 0; bank < PresetBanks; ++bank) {
            for (int scale = 0; scale <= 1; ++scale) {
                const AfstandRecord& a = actual[row][bank][scale];
                const AfstandRecord& e = expected[row][bank][scale];
                if (a.Afstand != e.Afstand || a.Waarde != e.Waarde ||
                    a.CollimatorRequired != e.CollimatorRequired) {
                    return "row " + std::to_string(row) + ", bank " + std::to_string(bank) +
                           ", scale " + std::to_string(scale) + ": '" + a.Afstand + "' " +
                           std::to_string(a.Waarde) + " " + std::to_string(a.CollimatorRequired) +
                           " instead of '" + e.Afstand + "' " + std::to_string(e.Waarde) + " " +
                           std::to_string(e.CollimatorRequired);
                }
            }
        }
    }
    return {};
}

// Builds count lines for one bank, each with collimator 0, value n and label rn. For example,
// rows(2, 2) gives "2 0 1 r1" and "2 0 2 r2", each ending in CRLF.
std::string rows(int bank, int count) {
    std::string text;
    for (int n = 1; n <= count; ++n) {
        text +=
            std::to_string(bank) + " 0 " + std::to_string(n) + " r" + std::to_string(n) + "\r\n";
    }
    return text;
}

// Fills all 30 metric rows of bank 1 and then gives the marker, which must not count as a 31st
// row. The feet line "0 0 4 f" after it lands in row 1 of bank 0.
ReadCase fullMetricBankOne() {
    ReadCase c{"ThirtyMetricRowsOfBankOneBeforeTheMarker",
               "9\r\n" + rows(1, 30) + "1 0 1 FEET\r\n0 0 4 f\r\n",
               9,
               {{1, 0, 1, "f", 4, 0}}};
    for (int n = 1; n <= 30; ++n) {
        c.entries.push_back({n, 1, 0, "r" + std::to_string(n), n, 0});
    }
    return c;
}

// In GapsAndEmptyRowsOfAllBanks, "2 0 0" takes row 1 of bank 2 yet stays empty, so "2 1 -8 c"
// lands in row 2. After the marker, "2 0 0 FEET" is an ordinary feet row labelled FEET. Labels
// lose blanks at both ends but keep inner ones, and "  FEET  " is still the marker once trimmed.
// Bank 0 may carry the marker too, and the last line may lack a line end.
const std::vector<ReadCase> ReadCases = {
    {"OnlyReferenceAndMarker", "268855 any comment\r\n1 0 1 FEET\r\n", 268855, {}},
    {"BanksInterleaved",
     "5\r\n0 0 100 0.70\r\n1 1 200 2.00\r\n0 0 300 0.80\r\n1 0 1 FEET\r\n0 1 400 3'\r\n",
     5,
     {{1, 0, 0, "0.70", 100, 0},
      {2, 0, 0, "0.80", 300, 0},
      {1, 1, 0, "2.00", 200, 1},
      {1, 0, 1, "3'", 400, 1}}},
    {"LabelsTrimmedInnerBlanksKept",
     "7\r\n2 1 -50   1 m 20 cm  \r\n1 0 1   FEET  \r\n0 0 9 x\r\n",
     7,
     {{1, 2, 0, "1 m 20 cm", -50, 1}, {1, 0, 1, "x", 9, 0}}},
    {"MarkerOfBankZeroEndsTheMetricList",
     "1\r\n0 0 10 a\r\n0 0 1 FEET\r\n0 0 20 b\r\n0 0 30 c",
     1,
     {{1, 0, 0, "a", 10, 0}, {1, 0, 1, "b", 20, 0}, {2, 0, 1, "c", 30, 0}}},
    {"BlankLineAtTheEndGivesAnEmptyFeetRow",
     "1\r\n1 0 1 FEET\r\n0 0 20 b\r\n\r\n",
     1,
     {{1, 0, 1, "b", 20, 0}}},
    {"GapsAndEmptyRowsOfAllBanks",
     "3\r\n2 0 0\r\n2 1 -8 c\r\n0 0 5\r\n0 0 0 a\r\n1 0 1 FEET\r\n2 0 0\r\n2 0 0 FEET\r\n",
     3,
     {{2, 2, 0, "c", -8, 1}, {1, 0, 0, "", 5, 0}, {2, 0, 0, "a", 0, 0}, {2, 2, 1, "FEET", 0, 0}}},
    fullMetricBankOne(),
};

class DistanceTableRead : public StationFolder, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(DistanceTableRead, FillsRowsPerBankAndSection) {
    writeFile("Korvane-loc.ini", GetParam().file);
    // A leftover label must not survive ResetPresetMemory and the read, since the expected table
    // holds nothing in that cell.
    state_.Afstandtabel[30][2][1].Afstand = "left from before";
    ResetPresetMemory(state_);
    ReadLocFile(state_);
    EXPECT_EQ(state_.SetupSettings.BFAfstand, GetParam().infinity_reference);
    // Every cell not listed stays as AfstandTabel default-constructs it, so the read must leave
    // those cells equally empty.
    AfstandTabel expected;
    for (const Entry& e : GetParam().entries) {
        expected[e.row][e.bank][e.scale] = {e.label, e.waarde, e.collimator};
    }
    EXPECT_EQ(tableDifference(state_.Afstandtabel, expected), "");
}

// Whatever the reader accepts, the writer stores so that it reads back the same.
TEST_P(DistanceTableRead, ReadsBackTheSameAfterAWrite) {
    // Works on text alone, without a file: it parses the case, writes it, and parses that again.
    // The final text comparison also demands that a second write gives the same text as the first.
    ReadDistanceTableText("Korvane-loc.ini", GetParam().file, state_);
    const std::string written = DistanceTableText(state_);
    KorvaneState again;
    ReadDistanceTableText("Korvane-loc.ini", written, again);
    EXPECT_EQ(again.SetupSettings.BFAfstand, state_.SetupSettings.BFAfstand);
    EXPECT_EQ(tableDifference(again.Afstandtabel, state_.Afstandtabel), "");
    EXPECT_EQ(DistanceTableText(again), written);
}

INSTANTIATE_TEST_SUITE_P(Cases, DistanceTableRead, ::testing::ValuesIn(ReadCases),
                         [](const auto& info) { return info.param.name; });

struct RejectCase {
    const char* name;
    std::string file;
    const char* message;
};

class DistanceTableReject : public StationFolder,
                            public ::testing::WithParamInterface<RejectCase> {};

TEST_P(DistanceTableReject, FilesBeyondTheTableAreRefusedWithFileAndLine) {
    writeFile("Korvane-loc.ini", GetParam().file);
    // These are sentinels in the reference, the note and one cell. After the refusal each must be
    // unchanged, so no part of a refused file may reach the state.
    state_.SetupSettings.BFAfstand = 42;
    state_.InfinityReferenceNote = " kept note";
    state_.Afstandtabel[1][0][0].Afstand = "kept";
    try {
        ReadLocFile(state_);
        FAIL() << "no error";
    } catch (const StationFileError& error) {
        // The whole message is compared: the full path, then ", line N: " and the reason.
        EXPECT_EQ(std::string(error.what()), path("Korvane-loc.ini") + GetParam().message);
    }
    EXPECT_EQ(state_.SetupSettings.BFAfstand, 42) << "nothing of a refused file is taken";
    EXPECT_EQ(state_.InfinityReferenceNote, " kept note");
    EXPECT_EQ(state_.Afstandtabel[1][0][0].Afstand, "kept");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DistanceTableReject,
    ::testing::Values(RejectCase{"ThirtyOneRowsInABank", "1\r\n" + rows(2, 31) + "1 0 1 FEET\r\n",
                                 ", line 32: more than 30 rows in bank 2"},
                      RejectCase{"ThirtyFirstMetricRowThatIsNoMarker",
                                 "1\r\n" + rows(1, 30) + "1 0 1 FEET x\r\n1 0 1 FEET\r\n",
                                 ", line 32: more than 30 rows in bank 1"},
                      RejectCase{"ThirtyFirstFeetRowLabelledFeet",
                                 "1\r\n1 0 1 FEET\r\n" + rows(0, 30) + "0 0 1 FEET\r\n",
                                 ", line 33: more than 30 rows in bank 0"},
                      RejectCase{"BankThree", "1\r\n0 0 5 a\r\n3 0 5 b\r\n1 0 1 FEET\r\n",
                                 ", line 3: bank 3 is not 0, 1 or 2"},
                      RejectCase{"MarkerOfBankThree", "1\r\n0 0 5 a\r\n3 0 1 FEET\r\n",
                                 ", line 3: bank 3 is not 0, 1 or 2"},
                      RejectCase{"NegativeBank", "1\r\n1 0 1 FEET\r\n-1 0 5 b\r\n",
                                 ", line 3: bank -1 is not 0, 1 or 2"},
                      RejectCase{"NoMarker", "1\r\n0 0 5 a\r\n",
                                 ", line 3: the metric list does not end with a \"FEET\" line"},
                      RejectCase{"NotANumber", "1\r\n0 x 5 a\r\n1 0 1 FEET\r\n",
                                 ", line 2: 'x' is not a valid integer"},
                      RejectCase{"DamagedReference", "12a\r\n1 0 1 FEET\r\n",
                                 ", line 1: '12a' is not a valid integer"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DistanceTable, AMissingFileIsAnError) {
    // A missing table file throws, whereas the optics and play files read as nothing when absent.
    EXPECT_THROW(ReadLocFile(state_), StationFileError);
}

// Tables the writer must store without losing anything.
struct TableCase {
    const char* name;
    // Fills the state before the write; each captureless lambda below converts to this function
    // pointer.
    void (*fill)(KorvaneState&);
};

class DistanceTableWrite : public StationFolder, public ::testing::WithParamInterface<TableCase> {};

TEST_P(DistanceTableWrite, ReadsBackTheSameTableAndWritesTheSameText) {
    GetParam().fill(state_);
    WriteLocFile(state_);
    const std::string written = readFile("Korvane-loc.ini");

    KorvaneState again;
    // again reads from the same folder, so it sees the file that state_ just wrote.
    again.Dir = state_.Dir;
    ReadLocFile(again);
    EXPECT_EQ(again.SetupSettings.BFAfstand, state_.SetupSettings.BFAfstand);
    EXPECT_EQ(tableDifference(again.Afstandtabel, state_.Afstandtabel), "");
    // Writing what was read back must reproduce the first text byte for byte.
    WriteLocFile(again);
    EXPECT_EQ(readFile("Korvane-loc.ini"), written);
}

// The value (row % 3 - 1) * (row * 1000 + bank) is 0 on row 1, 2001 on row 2 of bank 1 and -3001
// on row 3 of bank 1. The collimator (row + bank + scale) % 2 alternates, so row 7 of bank 0 in
// the metric list has no label and value 0 yet collimator 1.
void fillEveryRow(KorvaneState& state) {
    state.SetupSettings.BFAfstand = 268855;
    for (int row = 1; row <= PresetRows; ++row) {
        for (int bank = 0; bank < PresetBanks; ++bank) {
            for (int scale = 0; scale <= 1; ++scale) {
                // Every seventh row holds a value without a label; values run negative,
                // zero and positive.
                const std::string label = row % 7 == 0
                                              ? ""
                                              : std::to_string(row) + (scale ? "'" : " m") +
                                                    " bank " + std::to_string(bank);
                state.Afstandtabel[row][bank][scale] = {label, (row % 3 - 1) * (row * 1000 + bank),
                                                        (row + bank + scale) % 2};
            }
        }
    }
}

// ExtremeNumbers stores the int limits and collimator values of -1 and 2, which must all
// round-trip. LabelsLikeTheMarker shows that labels only resembling the marker, a tab inside a
// label, and "FEET" in the feet list are all stored and read back unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, DistanceTableWrite,
    ::testing::Values(TableCase{"Empty", [](KorvaneState&) {}},
                      TableCase{"GapsInEveryBankAndScale",
                                [](KorvaneState& s) {
                                    s.SetupSettings.BFAfstand = -1;
                                    auto& t = s.Afstandtabel;
                                    t[2][0][0] = {"0.70", 38144, 0};
                                    t[5][0][0] = {"1 m 20", 0, 1};
                                    t[3][1][0] = {"", 5, 0};
                                    t[9][1][0] = {"", 0, 1};
                                    t[1][2][0] = {"bank 3", 1, 0};
                                    t[30][2][1] = {"last", -2, 1};
                                    t[4][0][1] = {"", -7, 0};
                                }},
                      TableCase{"EveryRowOfEveryBankAndScale", fillEveryRow},
                      TableCase{"ExtremeNumbers",
                                [](KorvaneState& s) {
                                    s.SetupSettings.BFAfstand = std::numeric_limits<int>::min();
                                    auto& t = s.Afstandtabel;
                                    t[1][0][0] = {"a", std::numeric_limits<int>::max(), -1};
                                    t[1][1][1] = {"b", std::numeric_limits<int>::min(), 2};
                                }},
                      TableCase{"LabelsLikeTheMarker",
                                [](KorvaneState& s) {
                                    auto& t = s.Afstandtabel;
                                    t[1][0][0] = {"FEET x", 1, 0};
                                    t[2][0][0] = {"feet", 2, 0};
                                    t[3][0][0] = {"1 0 1 FEET 2", 3, 0};
                                    t[1][1][0] = {"a\tb", 4, 1};
                                    t[1][0][1] = {"FEET", 5, 0};
                                }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DistanceTable, WritesTheMetricThenTheFeetListBankByBankWithGaps) {
    state_.SetupSettings.BFAfstand = -300;
    auto& t = state_.Afstandtabel;
    t[1][0][0] = {"0.70", 38144, 0};
    t[2][0][0] = {"0.80", 105358, 0};
    t[1][1][0] = {"2.00", 292500, 1};
    t[2][1][0] = {"", 5, 1};
    t[4][1][0] = {"5.00", 297000, 1};
    t[1][2][0] = {"bank 3", 1, 0};
    t[2][0][1] = {"2'", 2000, 0};
    t[1][1][1] = {"10'", -7, 1};
    t[1][2][1] = {"", 0, 1};
    WriteLocFile(state_);
    // Banks are written in order, each up to its last used row. A gap becomes "bank 0 0" (row 3 of
    // bank 1 here), an empty label leaves no trailing blank ("1 1 5"), and "1 0 1 FEET" separates
    // the lists. Row 1 of bank 2 in feet has only its collimator set and is still written as "2 1
    // 0".
    EXPECT_EQ(readFile("Korvane-loc.ini"),
              "-300\r\n0 0 38144 0.70\r\n0 0 105358 0.80\r\n1 1 292500 2.00\r\n1 1 5\r\n1 0 0\r\n"
              "1 1 297000 5.00\r\n2 0 1 bank 3\r\n1 0 1 FEET\r\n0 0 0\r\n0 0 2000 2'\r\n"
              "1 1 -7 10'\r\n2 1 0\r\n");
}

struct LabelCase {
    const char* name;
    int scale;
    const char* label;
    const char* message;
};

class UnstorableLabel : public StationFolder, public ::testing::WithParamInterface<LabelCase> {};

TEST_P(UnstorableLabel, IsRefusedAndTheFileKept) {
    const std::string old_file = "1\r\n1 0 1 FEET\r\n";
    writeFile("Korvane-loc.ini", old_file);
    // Row 3 of bank 2 makes the message name both numbers, and the scale picks the list the label
    // would go to.
    state_.Afstandtabel[3][2][GetParam().scale] = {GetParam().label, 1, 0};
    try {
        WriteLocFile(state_);
        FAIL() << "no error";
    } catch (const StationFileError& error) {
        EXPECT_EQ(std::string(error.what()),
                  path("Korvane-loc.ini") + ": the label of row 3 of bank 2 " + GetParam().message);
    }
    // The refusal must leave the old file exactly as it was.
    EXPECT_EQ(readFile("Korvane-loc.ini"), old_file);
}

// " FEET " in the metric list would read back as the marker once trimmed, and a line end inside a
// label would split its line, so both are refused.
INSTANTIATE_TEST_SUITE_P(Cases, UnstorableLabel,
                         ::testing::Values(LabelCase{"MarkerInTheMetricList", 0, " FEET ",
                                                     "is \"FEET\", which ends the metric list"},
                                           LabelCase{"CarriageReturn", 1, "a\rb",
                                                     "holds a line end"},
                                           LabelCase{"LineFeed", 0, "a\nb", "holds a line end"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DistanceTable, EachWriteKeepsThePreviousFileAsTheBackup) {
    WriteLocFile(state_);
    // The first write finds no earlier file, so it leaves no backup.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path("Korvane-loc.ini.bak"))))
        << "no backup without a previous file";

    // An LF line end and a marker padded with blanks show that the backup is a byte copy of the
    // old file, not a rewrite of it.
    const std::string station_file = "268855 written by hand\n1 0 1   FEET\r\n0 0 9 x";
    writeFile("Korvane-loc.ini", station_file);
    state_.Afstandtabel[1][0][0] = {"0.70", 1, 0};
    WriteLocFile(state_);
    const std::string first = readFile("Korvane-loc.ini");
    // state_ was never read from that file, so the new text comes from its own table and reference
    // alone.
    EXPECT_EQ(first, DistanceTableText(state_));
    EXPECT_EQ(readFile("Korvane-loc.ini.bak"), station_file);

    state_.Afstandtabel[1][0][0].Waarde = 2;
    WriteLocFile(state_);
    EXPECT_EQ(readFile("Korvane-loc.ini.bak"), first);
    EXPECT_EQ(readFile("Korvane-loc.ini"), DistanceTableText(state_));
}

// The first line of a station's table: the infinity reference and whatever the station wrote
// after it.
struct FirstLineCase {
    const char* name;
    const char* first_line;
};

// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const FirstLineCase& c, std::ostream* out) {
    *out << c.name;
}

class FirstLine : public StationFolder, public ::testing::WithParamInterface<FirstLineCase> {};

TEST_P(FirstLine, IsKeptByteForByteByEachStoreAndInTheBackup) {
    const std::string first_line = std::string(GetParam().first_line) + "\r\n";
    const std::string station_file =
        first_line + "0 0 38144 0.70\r\n1 0 1 FEET\r\n0 0 60000 3'\r\n";
    writeFile("Korvane-loc.ini", station_file);
    // The first line, tabs, blanks and note included, must come back unchanged in each store while
    // the changed values are rewritten. The backup always holds the file just replaced.
    ReadLocFile(state_);

    state_.Afstandtabel[1][0][0].Waarde = 38200;
    WriteLocFile(state_);
    const std::string first_store = readFile("Korvane-loc.ini");
    EXPECT_EQ(first_store, first_line + "0 0 38200 0.70\r\n1 0 1 FEET\r\n0 0 60000 3'\r\n");
    EXPECT_EQ(readFile("Korvane-loc.ini.bak"), station_file);

    state_.Afstandtabel[1][0][1].Waarde = 61000;
    WriteLocFile(state_);
    EXPECT_EQ(readFile("Korvane-loc.ini.bak"), first_store);
    EXPECT_EQ(readFile("Korvane-loc.ini"),
              first_line + "0 0 38200 0.70\r\n1 0 1 FEET\r\n0 0 61000 3'\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FirstLine,
    ::testing::Values(FirstLineCase{"SampleStationNote",
                                    "300000 infinity reference of the sample station"},
                      FirstLineCase{"TabsAndBlanksAsWritten", "268855\tset 7-3-2024  by J.  "},
                      FirstLineCase{"NegativeReferenceTabbedNote", "-12\tx"},
                      FirstLineCase{"ReferenceAlone", "300000"}),
    [](const auto& info) { return std::string(info.param.name); });

// limit_bytes caps every file written, backup_written says whether ".bak" exists afterwards, and
// failing_file is the file the error must name.
struct FailedWriteCase {
    const char* name;
    rlim_t limit_bytes;
    bool backup_written;
    const char* failing_file;
};

class FailedWrite : public StationFolder, public ::testing::WithParamInterface<FailedWriteCase> {};

TEST_P(FailedWrite, LeavesTheTableFileWhole) {
    const std::string old_file = "1\r\n1 0 1 FEET\r\n";
    writeFile("Korvane-loc.ini", old_file);
    fillEveryRow(state_);
    std::string message;
    {
        // The old file is 15 bytes, 3 for "1\r\n" and 12 for the marker line. A limit of 8 stops
        // the backup, while 64 lets the backup through and stops the much longer table that
        // fillEveryRow gives.
        const FileSizeLimit limit(GetParam().limit_bytes);
        try {
            WriteLocFile(state_);
        } catch (const StationFileError& error) {
            message = error.what();
        }
    }
    // rfind(..., 0) == 0 checks that the message starts with the path and ": cannot be written".
    // If nothing was thrown, the message stays empty and this fails.
    EXPECT_EQ(message.rfind(path(GetParam().failing_file) + ": cannot be written", 0), 0u)
        << message;
    EXPECT_EQ(readFile("Korvane-loc.ini"), old_file);
    EXPECT_EQ(QFile::exists(QString::fromStdString(path("Korvane-loc.ini.bak"))),
              GetParam().backup_written);
    if (GetParam().backup_written) {
        EXPECT_EQ(readFile("Korvane-loc.ini.bak"), old_file);
    }
    // The limit ends with its scope, so the same state now writes in full.
    WriteLocFile(state_);
    EXPECT_EQ(readFile("Korvane-loc.ini"), DistanceTableText(state_))
        << "writing works again afterwards";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailedWrite,
    ::testing::Values(FailedWriteCase{"BackupFails", 8, false, "Korvane-loc.ini.bak"},
                      FailedWriteCase{"TableFails", 64, true, "Korvane-loc.ini"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace korvane
