/*
 * Checks the lens memory files: eleven CRLF lines, a date text followed by ten integers. They are
 * kept under "previous" in the station folder and named after the focal length in tenths of a
 * millimetre and the serial number. Separate suites pin the file name, the date separator taken
 * from a short date format, and the two-digit date text. Fixture tests then write with
 * WriteLensMemory, read with ReadLensMemory, and show that damaged files are refused with their
 * file and line named. StoredLines and Stored hold the same memory as file lines and as a struct,
 * so damaged texts are built from the one and reads compared against the other.
 */
#include "storage/lens_memory_file.h"

#include "storage/station_file_error.h"
#include "tests/storage/station_folder.h"

#include <QDir>

#include <regex>
#include <vector>

namespace korvane {
namespace {

using LensMemoryFile = StationFolder;

// Every line different, so that a line out of place shows.
const std::vector<std::string> StoredLines = {"07/03/24", "47",  "-268855", "35",  "25", "6",
                                              "320",      "-12", "500",     "250", "4"};
// The fields follow the file's line order, so Stored and StoredLines match entry for entry.
const LensMemory Stored{"07/03/24", 47, -268855, 35, 25, 6, 320, -12, 500, 250, 4};

std::string fileOf(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\r\n";
    }
    return text;
}

// Line numbers count from 1, as in the error messages; withLine(3, "abc") replaces the third
// entry, "-268855".
std::string withLine(int line, const std::string& content) {
    std::vector<std::string> lines = StoredLines;
    lines[static_cast<std::size_t>(line - 1)] = content;
    return fileOf(lines);
}

// A file cut after count lines, each still ending in CRLF, used to test files that end early.
std::string firstLines(int count) {
    return fileOf({StoredLines.begin(), StoredLines.begin() + count});
}

struct NameCase {
    const char* name;
    double focal_length_mm;
    std::int32_t serial;
    const char* file_name;
};

class LensMemoryName : public ::testing::TestWithParam<NameCase> {};

TEST_P(LensMemoryName, IsTenthsOfAMillimetreAndTheSerialNumber) {
    EXPECT_EQ(LensMemoryFileName(GetParam().focal_length_mm, GetParam().serial),
              GetParam().file_name);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LensMemoryName,
    ::testing::Values(NameCase{"ThirtyFivePointSix", 35.6, 47, "356mm-47.KRV"},
                      NameCase{"Fifty", 50.0, 12, "500mm-12.KRV"},
                      NameCase{"ZeroAndSerialSeven", 0.0, 7, "0mm-7.KRV"},
                      NameCase{"HalfDownToEven", 35.25, 3, "352mm-3.KRV"},
                      NameCase{"HalfUpToEven", 35.75, 3, "358mm-3.KRV"},
                      NameCase{"RoundsUpToTheNextDigit", 99.96, 0, "1000mm-0.KRV"},
                      NameCase{"LargestSerial", 1200.0, 2147483647, "12000mm-2147483647.KRV"}),
    [](const auto& info) { return std::string(info.param.name); });

struct SeparatorCase {
    const char* name;
    const char16_t* short_date_format;
    const char* separator;
};

class DateSeparatorOf : public ::testing::TestWithParam<SeparatorCase> {};

TEST_P(DateSeparatorOf, ShortDateFormat) {
    EXPECT_EQ(DateSeparator(QString::fromUtf16(GetParam().short_date_format)),
              GetParam().separator);
}

// The separator is the first character that is no letter, blank, quoted text or direction mark. A
// format without one falls back to "/".
INSTANTIATE_TEST_SUITE_P(
    Cases, DateSeparatorOf,
    ::testing::Values(SeparatorCase{"Slash", u"dd/MM/yyyy", "/"},
                      SeparatorCase{"Dot", u"d.M.yy", "."},
                      SeparatorCase{"Dash", u"yyyy-MM-dd", "-"},
                      SeparatorCase{"NoneGivesSlash", u"yyyyMMdd", "/"},
                      SeparatorCase{"BlanksAreNoSeparator", u"d MMM yyyy", "/"},
                      SeparatorCase{"QuotedTextSkipped", u"'de' d-M-yy", "-"},
                      SeparatorCase{"DirectionMarksSkipped", u"d\u200F/M\u200F/yyyy", "/"}),
    [](const auto& info) { return std::string(info.param.name); });

struct DateCase {
    const char* name;
    QDate date;
    const char* separator;
    const char* text;
};

class LensMemoryDateText : public ::testing::TestWithParam<DateCase> {};

TEST_P(LensMemoryDateText, HasTwoDigitDayMonthAndYear) {
    EXPECT_EQ(LensMemoryDate(GetParam().date, GetParam().separator), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LensMemoryDateText,
    ::testing::Values(DateCase{"SingleDigits", QDate(2024, 3, 7), "/", "07/03/24"},
                      DateCase{"LastDayOfTheCentury", QDate(1999, 12, 31), "-", "31-12-99"},
                      DateCase{"YearTwoThousand", QDate(2000, 1, 1), ".", "01.01.00"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LensMemoryDateOfTheSystem, SeparatesByOneSeparatorThatIsNoDigit) {
    const std::string text = LensMemoryDate(QDate(2024, 3, 7));
    // The separator follows the system's short date format, so it is not fixed here. The
    // backreference demands the same separator twice, made of one or more characters that are
    // neither letter, digit nor blank.
    EXPECT_TRUE(std::regex_match(text, std::regex(R"(07([^0-9A-Za-z\s]+)03\1(?:24))"))) << text;
}

TEST_F(LensMemoryFile, StoresElevenLinesInAFolderItCreates) {
    ASSERT_FALSE(QDir(QString::fromStdString(path("previous"))).exists());
    WriteLensMemory(state_.Dir, 35.6, Stored);
    EXPECT_EQ(readFile("previous/356mm-47.KRV"),
              "07/03/24\r\n47\r\n-268855\r\n35\r\n25\r\n6\r\n320\r\n-12\r\n500\r\n250\r\n4\r\n");
}

TEST_F(LensMemoryFile, ReadsBackWhatWasStoredUnderItsName) {
    WriteLensMemory(state_.Dir, 35.6, Stored);
    // 35.64 mm and 35.6 mm both give 356 tenths and so the same file. 35.66 gives 357, and serial
    // 48 gives another name, so both look for a file that does not exist and read as no value.
    EXPECT_EQ(ReadLensMemory(state_.Dir, 35.64, 47), Stored) << "35.64 mm is 356 tenths too";
    EXPECT_EQ(ReadLensMemory(state_.Dir, 35.66, 47), std::nullopt);
    EXPECT_EQ(ReadLensMemory(state_.Dir, 35.6, 48), std::nullopt);
}

TEST_F(LensMemoryFile, NothingStoredInAMissingFolderIsNone) {
    EXPECT_EQ(ReadLensMemory(state_.Dir, 35.6, 47), std::nullopt);
}

TEST_F(LensMemoryFile, StoringTwiceLeavesOnlyTheSecond) {
    LensMemory second = Stored;
    second.Date = "08/03/24";
    second.TargetLocation = 12345;
    second.Squeeze = 0;
    WriteLensMemory(state_.Dir, 50.0, Stored);
    WriteLensMemory(state_.Dir, 50.0, second);
    EXPECT_EQ(ReadLensMemory(state_.Dir, 50.0, 47), second);
    // Writing the same focal length and serial again replaces the file rather than adding a second
    // one.
    EXPECT_EQ(QDir(QString::fromStdString(path("previous"))).entryList(QDir::Files),
              QStringList{"500mm-47.KRV"});
}

TEST_F(LensMemoryFile, AFolderThatCannotBeCreatedIsNamed) {
    // A plain file named "previous" keeps the folder from being created.
    writeFile("previous", "a file where the folder belongs");
    try {
        WriteLensMemory(state_.Dir, 35.6, Stored);
        FAIL() << "no error";
    } catch (const StationFileError& error) {
        EXPECT_EQ(std::string(error.what()), path("previous") + ": the folder cannot be created");
    }
}

struct DamagedCase {
    const char* name;
    std::string file;
    const char* message;
};

class DamagedLensMemory : public StationFolder,
                          public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedLensMemory, IsRefusedNamingFileAndLine) {
    ASSERT_TRUE(QDir(QString::fromStdString(state_.Dir)).mkdir("previous"));
    writeFile("previous/356mm-47.KRV", GetParam().file);
    try {
        const std::optional<LensMemory> memory = ReadLensMemory(state_.Dir, 35.6, 47);
        FAIL() << "read as " << (memory ? memory->Date : "none");
    } catch (const StationFileError& error) {
        EXPECT_EQ(std::string(error.what()), path("previous/356mm-47.KRV") + GetParam().message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedLensMemory,
    ::testing::Values(DamagedCase{"Empty", "",
                                  ", line 1: the file ends early; a lens memory has 11 lines"},
                      DamagedCase{"EndsAtLineFive", firstLines(5),
                                  ", line 6: the file ends early; a lens memory has 11 lines"},
                      DamagedCase{"EndsAtLineTen", firstLines(10),
                                  ", line 11: the file ends early; a lens memory has 11 lines"},
                      DamagedCase{"LettersOnLineThree", withLine(3, "abc"),
                                  ", line 3: 'abc' is not a valid integer"},
                      DamagedCase{"TwelveDigitsOnLineFour", withLine(4, "123456789012"),
                                  ", line 4: '123456789012' is not a valid integer"},
                      DamagedCase{"EmptyLineSeven", withLine(7, ""), ", line 7: no number"},
                      DamagedCase{"TwoNumbersOnLineNine", withLine(9, "500 250"),
                                  ", line 9: '500 250' is not a valid integer"},
                      DamagedCase{"FractionOnLineEleven", withLine(11, "2.5"),
                                  ", line 11: '2.5' is not a valid integer"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace korvane
