/*
 * Tests how station file reads treat something other than a small plain file, and how ReadFileText
 * enforces a caller's byte limit. Also tests how QuotedField shortens long values for messages and
 * which leftovers RemoveStaleTemporaries deletes. StationFileKinds pairs each file name with each
 * odd kind and builds that thing in the file's place. It then expects the exact error, an
 * unchanged entry type, and no new entry. The Leftovers tests age files through their modification
 * time and check which names survive.
 */
#include "storage/distance_table_file.h"
#include "storage/file_text.h"
#include "storage/settings_file.h"
#include "storage/station_file_error.h"
#include "tests/storage/station_file_kinds.h"
#include "tests/storage/station_folder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <filesystem>
#include <functional>

namespace korvane {
namespace {

// Something other than a small text file in a station file's place. Each must be refused at
// once with the file's name, leaving whatever is there untouched.
struct KindCase {
    const char* name;
    // Builds the odd object at the given path before the read.
    std::function<void(const std::string& path)> make;
    const char* message;
};

// One byte past MaxStationFileBytes, the smallest file that counts as oversized.
void makeOversized(const std::string& path) {
    makeFileOfBytes(path, MaxStationFileBytes + 1);
}

class StationFileKinds : public StationFolder,
                         public ::testing::WithParamInterface<std::tuple<const char*, KindCase>> {
  protected:
    // The settings name goes to ReadIniFile, and any other name to ReadLocFile.
    void read() {
        if (std::string(std::get<0>(GetParam())) == SettingsFileName) {
            ReadIniFile(state_);
        } else {
            ReadLocFile(state_);
        }
    }
};

TEST_P(StationFileKinds, AreRefusedAtOnceNamingTheFileAndLeftAlone) {
    const std::string name = std::get<0>(GetParam());
    const KindCase& kind = std::get<1>(GetParam());
    kind.make(path(name));
    // symlink_status does not follow links, so the link to /dev/zero is compared as a link rather
    // than as the device.
    const auto type_before = std::filesystem::symlink_status(path(name)).type();
    try {
        read();
        FAIL() << "no error";
    } catch (const StationFileError& error) {
        EXPECT_EQ(std::string(error.what()), path(name) + kind.message);
    }
    EXPECT_EQ(std::filesystem::symlink_status(path(name)).type(), type_before);
    // A single entry proves no .damaged copy or temporary was written beside the refused file.
    const auto entries = std::distance(std::filesystem::directory_iterator(state_.Dir),
                                       std::filesystem::directory_iterator());
    EXPECT_EQ(entries, 1) << "nothing written beside it";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StationFileKinds,
    ::testing::Combine(
        ::testing::Values(SettingsFileName, DistanceTableFileName),
        ::testing::Values(KindCase{"Fifo", makeFifo, NotPlainFileMessage},
                          KindCase{"LinkToDevZero", linkToZeroDevice, NotPlainFileMessage},
                          KindCase{"Folder", makeFolder, NotPlainFileMessage},
                          KindCase{"Oversized", makeOversized,
                                   ": is larger than 1024 KB, far larger than a station file"})),
    [](const auto& info) {
        // Builds unique test names. A name starting "Korvane" that contains "loc" gets the
        // "DistanceTable" prefix, and any other gets "Settings", as in SettingsFifo.
        return std::string(std::get<0>(info.param)).substr(0, 7) == "Korvane" &&
                       std::string(std::get<0>(info.param)).find("loc") != std::string::npos
                   ? std::string("DistanceTable") + std::get<1>(info.param).name
                   : std::string("Settings") + std::get<1>(info.param).name;
    });

// Each kind of station file has its own limit: a picture may be far larger than a text file.
struct LimitCase {
    const char* name;
    std::size_t max_bytes;
    std::size_t file_bytes;
    const char* message; // empty when the file is read whole
};

class ReadLimit : public StationFolder, public ::testing::WithParamInterface<LimitCase> {};

// A file of exactly max_bytes is read whole, and one byte more is refused. In the third case, a
// limit passed in above MaxStationFileBytes lets a larger file through.
TEST_P(ReadLimit, ReadsUpToTheLimitGivenAndRefusesMoreNamingTheFile) {
    makeFileOfBytes(path("picture.png"), GetParam().file_bytes);
    if (std::string(GetParam().message).empty()) {
        EXPECT_EQ(ReadFileText(path("picture.png"), GetParam().max_bytes),
                  std::string(GetParam().file_bytes, '1'));
        return;
    }
    try {
        ReadFileText(path("picture.png"), GetParam().max_bytes);
        FAIL() << "no error";
    } catch (const StationFileError& error) {
        EXPECT_EQ(std::string(error.what()), path("picture.png") + GetParam().message);
    }
}

// The limit is reported in KB: 2048 bytes shows as "2 KB", matching the "1024 KB" in the Oversized
// message.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadLimit,
    ::testing::Values(LimitCase{"SmallLimitReached", 2048, 2048, ""},
                      LimitCase{"SmallLimitPassed", 2048, 2049,
                                ": is larger than 2 KB, far larger than a station file"},
                      LimitCase{"LargeLimitAboveTheTextFilesOwn", 2 * MaxStationFileBytes,
                                MaxStationFileBytes + 1, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Short fields are quoted whole. Longer ones keep 40 bytes, add an ellipsis and give the full
// count.
TEST(QuotedField, ShortFieldsWholeLongOnesCutOnACharacterBoundary) {
    EXPECT_EQ(QuotedField("7.5x"), "'7.5x'");
    EXPECT_EQ(QuotedField(std::string(10'000'000, '9')),
              "'" + std::string(40, '9') + "…' (10000000 characters)");
    // "é" is two bytes; the cut at 40 would split the one that starts at byte 39.
    const std::string accented = std::string(39, 'a') + "éé";
    // The count is 43, the byte length 39 + 2 × 2, not the 41 letters shown.
    EXPECT_EQ(QuotedField(accented), "'" + std::string(39, 'a') + "…' (43 characters)");
}

using Leftovers = StationFolder;

// Only names of the form "<managed name>.<six letters or digits>" with an old modification time
// are removed. The one aged 0 seconds stays as a write in progress. "bak" is too short and
// "bak-12" holds a hyphen, so both stay. Other.ini is not managed, and Korvane.ini itself stays.
TEST_F(Leftovers, StaleTemporariesOfOurFilesAreRemovedAndNothingElse) {
    // Writes a one-byte file, then sets its modification time `seconds` into the past.
    const auto age = [this](const std::string& name, qint64 seconds) {
        writeFile(name, "x");
        QFile file(QString::fromStdString(path(name)));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-seconds),
                                     QFileDevice::FileModificationTime));
    };
    age("Korvane.ini.a1B2c3", 3600);
    age("Korvane-loc.ini.Zz9yY8", 3600);
    age("Korvane.ini.q1w2e3", 0); // a write in progress right now
    age("Korvane.ini.bak", 3600); // not the temporary's form: six letters or digits
    age("Korvane.ini.bak-12", 3600);
    age("Other.ini.a1B2c3", 3600);
    age("Korvane.ini", 3600);
    RemoveStaleTemporaries(state_.Dir, {SettingsFileName, DistanceTableFileName});
    QStringList left = QDir(QString::fromStdString(state_.Dir)).entryList(QDir::Files);
    left.sort();
    EXPECT_EQ(left, (QStringList{"Korvane.ini", "Korvane.ini.bak", "Korvane.ini.bak-12",
                                 "Korvane.ini.q1w2e3", "Other.ini.a1B2c3"}));
}

// A wildcard like "*.KRV" reaches the lens memory names. A temporary aged 600 seconds is already
// stale. The file is closed before the cleanup runs.
TEST_F(Leftovers, WildcardsReachTheLensMemories) {
    writeFile("356mm-47.KRV.AbCdEf", "x");
    writeFile("356mm-47.KRV", "x");
    QFile file(QString::fromStdString(path("356mm-47.KRV.AbCdEf")));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-600),
                                 QFileDevice::FileModificationTime));
    file.close();
    RemoveStaleTemporaries(state_.Dir, {"*.KRV"});
    EXPECT_EQ(QDir(QString::fromStdString(state_.Dir)).entryList(QDir::Files),
              QStringList{"356mm-47.KRV"});
}

} // namespace
} // namespace korvane
