#include "storage/distance_table_file.h"

#include "storage/station_file_error.h"
#include "tests/storage/station_folder.h"

namespace korvane {
namespace {

using DistanceTable = StationFolder;

struct Entry {
    int row, bank, scale;
    const char* label;
    int waarde;
    int collimator;
};

struct ReadCase {
    const char* name;
    const char* file;
    int infinity_reference;
    std::vector<Entry> entries; // every entry that is not empty afterwards
};

class DistanceTableRead : public StationFolder, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(DistanceTableRead, FillsRowsPerBankAndSection) {
    writeFile("Korvane-loc.ini", GetParam().file);
    state_.Afstandtabel[30][2][1].Afstand = "left from before";
    ResetPresetMemory(state_);
    ReadLocFile(state_);
    EXPECT_EQ(state_.SetupSettings.BFAfstand, GetParam().infinity_reference);
    int filled = 0;
    for (int row = 1; row <= PresetRows; ++row) {
        for (int bank = 0; bank < PresetBanks; ++bank) {
            for (int scale = 0; scale <= 1; ++scale) {
                const AfstandRecord& e = state_.Afstandtabel[row][bank][scale];
                filled += (!e.Afstand.empty() || e.Waarde != 0 || e.CollimatorRequired != 0) ? 1 : 0;
            }
        }
    }
    EXPECT_EQ(filled, static_cast<int>(GetParam().entries.size()));
    for (const Entry& expected : GetParam().entries) {
        const AfstandRecord& e = state_.Afstandtabel[expected.row][expected.bank][expected.scale];
        EXPECT_EQ(e.Afstand, expected.label) << expected.row << "/" << expected.bank;
        EXPECT_EQ(e.Waarde, expected.waarde);
        EXPECT_EQ(e.CollimatorRequired, expected.collimator);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DistanceTableRead,
    ::testing::Values(
        ReadCase{"OnlyReferenceAndMarker", "268855 any comment\r\n1 0 1 FEET\r\n", 268855, {}},
        ReadCase{"BanksInterleaved",
                 "5\r\n0 0 100 0.70\r\n1 1 200 2.00\r\n0 0 300 0.80\r\n1 0 1 FEET\r\n0 1 400 3'\r\n",
                 5,
                 {{1, 0, 0, "0.70", 100, 0}, {2, 0, 0, "0.80", 300, 0}, {1, 1, 0, "2.00", 200, 1},
                  {1, 0, 1, "3'", 400, 1}}},
        ReadCase{"LabelsTrimmedInnerBlanksKept",
                 "7\r\n2 1 -50   1 m 20 cm  \r\n1 0 1   FEET  \r\n0 0 9 x\r\n", 7,
                 {{1, 2, 0, "1 m 20 cm", -50, 1}, {1, 0, 1, "x", 9, 0}}},
        ReadCase{"MarkerOfBankZeroTakesAndClearsItsRow",
                 "1\r\n0 0 10 a\r\n0 0 1 FEET\r\n0 0 20 b\r\n0 0 30 c", 1,
                 {{1, 0, 0, "a", 10, 0}, {1, 0, 1, "b", 20, 0}, {2, 0, 1, "c", 30, 0}}},
        ReadCase{"BlankLineAtTheEndGivesAnEmptyFeetRow",
                 "1\r\n1 0 1 FEET\r\n0 0 20 b\r\n\r\n", 1, {{1, 0, 1, "b", 20, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

struct RejectCase {
    const char* name;
    std::string file;
    const char* message;
};

class DistanceTableReject : public StationFolder,
                            public ::testing::WithParamInterface<RejectCase> {};

std::string rows(int bank, int count) {
    std::string text;
    for (int n = 1; n <= count; ++n) {
        text += std::to_string(bank) + " 0 " + std::to_string(n) + " r" + std::to_string(n) + "\r\n";
    }
    return text;
}

TEST_P(DistanceTableReject, FilesBeyondTheTableAreRefusedWithFileAndLine) {
    writeFile("Korvane-loc.ini", GetParam().file);
    state_.SetupSettings.BFAfstand = 42;
    state_.Afstandtabel[1][0][0].Afstand = "kept";
    try {
        ReadLocFile(state_);
        FAIL() << "no error";
    } catch (const StationFileError& error) {
        EXPECT_EQ(std::string(error.what()), path("Korvane-loc.ini") + GetParam().message);
    }
    EXPECT_EQ(state_.SetupSettings.BFAfstand, 42) << "nothing of a refused file is taken";
    EXPECT_EQ(state_.Afstandtabel[1][0][0].Afstand, "kept");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DistanceTableReject,
    ::testing::Values(
        RejectCase{"ThirtyOneRowsInABank", "1\r\n" + rows(2, 31) + "1 0 1 FEET\r\n",
                   ", line 32: more than 30 rows in bank 2"},
        RejectCase{"MarkerAsThirtyFirstRow", "1\r\n" + rows(1, 30) + "1 0 1 FEET\r\n",
                   ", line 32: more than 30 rows in bank 1"},
        RejectCase{"ThirtyOneFeetRows", "1\r\n1 0 1 FEET\r\n" + rows(0, 31),
                   ", line 33: more than 30 rows in bank 0"},
        RejectCase{"BankThree", "1\r\n0 0 5 a\r\n3 0 5 b\r\n1 0 1 FEET\r\n",
                   ", line 3: bank 3 is not 0, 1 or 2"},
        RejectCase{"NegativeBank", "1\r\n1 0 1 FEET\r\n-1 0 5 b\r\n",
                   ", line 3: bank -1 is not 0, 1 or 2"},
        RejectCase{"NoMarker", "1\r\n0 0 5 a\r\n",
                   ", line 3: the metric list does not end with a \"FEET\" line"},
        RejectCase{"NotANumber", "1\r\n0 x 5 a\r\n1 0 1 FEET\r\n", ", line 2: 'x' is not a valid integer"},
        RejectCase{"DamagedReference", "12a\r\n1 0 1 FEET\r\n", ", line 1: '12a' is not a valid integer"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DistanceTable, AMissingFileIsAnError) {
    EXPECT_THROW(ReadLocFile(state_), StationFileError);
}

TEST_F(DistanceTable, WriterOrderAndItsStopsAtTheFirstUnlabelledRow) {
    state_.SetupSettings.BFAfstand = -300;
    auto& t = state_.Afstandtabel;
    t[1][0][0] = {"0.70", 38144, 0};
    t[2][0][0] = {"0.80", 105358, 0};
    t[3][0][0] = {"0.90", 172571, 0};
    t[1][1][0] = {"2.00", 292500, 1};
    t[2][1][0] = {"", 5, 1}; // a value stored for an unlabelled preset is not written
    t[3][1][0] = {"5.00", 297000, 1};
    t[1][2][0] = {"bank 3", 1, 0}; // bank 2 is never written
    for (int row = 1; row <= 5; ++row) {
        t[row][0][1] = {std::to_string(row) + "'", row * 1000, 0};
    }
    t[1][1][1] = {"10'", -7, 1};
    WriteLocFile(state_);
    EXPECT_EQ(readFile("Korvane-loc-testje.ini"),
              "-300\r\n0 0 38144 0.70\r\n0 0 105358 0.80\r\n0 0 172571 0.90\r\n1 1 292500 2.00\r\n"
              "1 0 1 FEET\r\n0 0 1000 1'\r\n0 0 2000 2'\r\n0 0 3000 3'\r\n0 0 4000 4'\r\n"
              "0 0 5000 5'\r\n1 1 -7 10'\r\n");
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path("Korvane-loc.ini"))))
        << "the file read at start-up is not the one written";

    KorvaneState again;
    again.Dir = state_.Dir;
    writeFile("Korvane-loc.ini", readFile("Korvane-loc-testje.ini"));
    ReadLocFile(again);
    EXPECT_EQ(again.Afstandtabel[3][0][0].Waarde, 172571);
    EXPECT_EQ(again.Afstandtabel[1][1][1].Afstand, "10'");
}

} // namespace
} // namespace korvane
