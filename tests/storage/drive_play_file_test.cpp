#include "storage/drive_play_file.h"

#include "storage/station_file_error.h"
#include "tests/storage/station_folder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace korvane {
namespace {

struct PlayTextCase {
    const char* name;
    std::string text;
    std::optional<int> counts; // none: refused
};

class DrivePlayText : public ::testing::TestWithParam<PlayTextCase> {};

TEST_P(DrivePlayText, ReadsTheCountsOrNamesTheFileAndLine) {
    const PlayTextCase& c = GetParam();
    if (c.counts) {
        EXPECT_EQ(ReadDrivePlayText("Korvane-play.ini", c.text), *c.counts);
        return;
    }
    try {
        ReadDrivePlayText("/station/Korvane-play.ini", c.text);
        FAIL() << "accepted";
    } catch (const StationFileError& error) {
        EXPECT_NE(std::string(error.what()).find("/station/Korvane-play.ini, line 1"),
                  std::string::npos)
            << error.what();
    }
}

// An empty text is refused rather than read as zero, and so is a count beyond the range of int,
// such as the eleven digits of Huge.
INSTANTIATE_TEST_SUITE_P(
    Texts, DrivePlayText,
    ::testing::Values(PlayTextCase{"AsWritten", "PlayCounts=300\r\n", 300},
                      PlayTextCase{"None", "PlayCounts=0\r\n", 0},
                      PlayTextCase{"WithoutLineEnd", "PlayCounts=42", 42},
                      PlayTextCase{"Empty", "", std::nullopt},
                      PlayTextCase{"OtherKey", "Play=300\r\n", std::nullopt},
                      PlayTextCase{"Negative", "PlayCounts=-5\r\n", std::nullopt},
                      PlayTextCase{"NotANumber", "PlayCounts=3OO\r\n", std::nullopt},
                      PlayTextCase{"Huge", "PlayCounts=99999999999\r\n", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

using DrivePlayFile = StationFolder;

TEST_F(DrivePlayFile, IsNoneUntilWrittenAndThenReadBack) {
    EXPECT_FALSE(ReadDrivePlayFile(state_.Dir).has_value());
    WriteDrivePlayFile(state_.Dir, 312);
    // The stored text is exactly the key, the count and a CRLF line end.
    EXPECT_EQ(readFile(DrivePlayFileName), "PlayCounts=312\r\n");
    EXPECT_EQ(ReadDrivePlayFile(state_.Dir), 312);
}

TEST_F(DrivePlayFile, ADamagedFileIsNamedAndLeftAsItIs) {
    writeFile(DrivePlayFileName, "PlayCounts=\r\n");
    // An empty value throws here rather than reading as zero or as no value.
    EXPECT_THROW(ReadDrivePlayFile(state_.Dir), StationFileError);
    EXPECT_EQ(readFile(DrivePlayFileName), "PlayCounts=\r\n");
}

} // namespace
} // namespace korvane
