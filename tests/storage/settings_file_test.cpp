/*
 * Tests for reading and writing the station's settings file, Korvane.ini, each in a fresh folder
 * supplied by the StationFolder fixture. ReadIniFile turns twenty CRLF-ended lines into fields of
 * state_. WriteIniFile writes the state back to disk, and SettingsFileText returns that same text.
 * The usual pattern is writeFile, then ReadIniFile, then a check of either state_ fields or the
 * bytes written back. The suites cover one-line edits, damaged lines, damage to the whole file, a
 * failed write, extreme reals, and the 23-character real form from FormatIniReal.
 */
#include "storage/settings_file.h"

#include "storage/station_file_error.h"
#include "tests/storage/file_size_limit.h"
#include "tests/storage/station_folder.h"

namespace korvane {
namespace {

const std::string DefaultFile = "100\r\n100\r\n100\r\n100\r\n0\r\nM\r\n0\r\n25\r\n0\r\n5\r\n"
                                " 7.50000000000000E+0001\r\nEnglish\r\n1\r\n0\r\n0\r\n0\r\n"
                                " 0.00000000000000E+0000\r\n0\r\n0\r\n1\r\n";

using SettingsFile = StationFolder;

TEST_F(SettingsFile, FirstStartCreatesTheDefaultsByteForByte) {
    ReadIniFile(state_);
    EXPECT_EQ(readFile("Korvane.ini"), DefaultFile);
    EXPECT_EQ(state_.Meting.FocalLenght, 75.0);
    EXPECT_EQ(state_.SetupSettings.MeterFeet, u'M');
    EXPECT_TRUE(state_.SetupSettings.CrossHair);
    EXPECT_TRUE(state_.SetupSettings.MaxLine);
    EXPECT_EQ(state_.FocusScaleAvarage, 25);
}

TEST_F(SettingsFile, ReadsEveryLineAndWritesItBackTheSame) {
    const std::string file = "320\r\n-12\r\n500\r\n250\r\n1\r\nF\r\n6\r\n40\r\n35\r\n25\r\n"
                             "-1.25000000000000E-0003\r\n  Chinese \r\n0\r\n1\r\n4\r\n1\r\n"
                             " 1.23450000000000E+0002\r\n2\r\n1\r\n0\r\n";
    writeFile("Korvane.ini", file);
    ReadIniFile(state_);
    const auto& s = state_.SetupSettings;
    EXPECT_EQ(state_.MeasureAreaX, 320);
    EXPECT_EQ(state_.MeasureAreaY, -12);
    EXPECT_EQ(s.MSx, 500);
    EXPECT_EQ(s.MSy, 250);
    EXPECT_TRUE(s.BarGraph);
    EXPECT_EQ(s.MeterFeet, u'F');
    EXPECT_EQ(s.MeetZoomFactor, 6);
    EXPECT_EQ(state_.FocusScaleAvarage, 40);
    EXPECT_EQ(s.Gain, 35);
    EXPECT_EQ(s.GraphGain, 25);
    EXPECT_DOUBLE_EQ(state_.Meting.FocalLenght, -0.00125);
    EXPECT_EQ(s.Language, "  Chinese ") << "a language with content is kept untrimmed";
    EXPECT_FALSE(s.CrossHair);
    EXPECT_TRUE(s.Macro);
    EXPECT_EQ(s.Squeeze, 4);
    EXPECT_EQ(s.SqueezeFit, 1);
    EXPECT_DOUBLE_EQ(s.FbRefference, 123.45);
    EXPECT_EQ(s.MemBank, 2);
    EXPECT_EQ(s.ShimSignage, 1);
    EXPECT_FALSE(s.MaxLine);
    // Getting the input back byte for byte proves two things: the writer emits the lines in the
    // reader's order, and these values are already in the writer's form.
    EXPECT_EQ(SettingsFileText(state_), file);
}

struct EditCase {
    const char* name;
    int line;            // 1-based line replaced, or 0 to cut the file after `keep` lines
    const char* content; // the replacement line
    int keep;
    const char* expected_file; // the file as written back
};

class SettingsEdits : public StationFolder, public ::testing::WithParamInterface<EditCase> {};

std::string replaceLine(const std::string& file, int line, const std::string& content) {
    std::size_t start = 0;
    for (int n = 1; n < line; ++n) {
        start = file.find("\r\n", start) + 2;
    }
    const std::size_t end = file.find("\r\n", start);
    return file.substr(0, start) + content + file.substr(end);
}

// Returns the first count lines together with their CRLFs. A count of 0 gives an empty string. A
// count of 11 ends just after the first real's line.
std::string firstLines(const std::string& file, int count) {
    std::size_t end = 0;
    for (int n = 0; n < count; ++n) {
        end = file.find("\r\n", end) + 2;
    }
    return file.substr(0, end);
}

// The edited file is read and then written back, so expected_file records how the reader
// normalises each edit.
TEST_P(SettingsEdits, AreReadAndWrittenBackInTheFileForm) {
    const EditCase& c = GetParam();
    writeFile("Korvane.ini", c.line > 0 ? replaceLine(DefaultFile, c.line, c.content)
                                        : firstLines(DefaultFile, c.keep));
    ReadIniFile(state_);
    WriteIniFile(state_);
    EXPECT_EQ(readFile("Korvane.ini"), c.expected_file);
}

const std::string ElevenLines = "100\r\n100\r\n100\r\n100\r\n0\r\nM\r\n0\r\n25\r\n0\r\n5\r\n"
                                " 7.50000000000000E+0001\r\nEnglish\r\n0\r\n0\r\n0\r\n0\r\n"
                                " 0.00000000000000E+0000\r\n0\r\n0\r\n0\r\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsEdits,
    ::testing::Values(
        EditCase{"BooleanTwoIsFalse", 13, "2", 0,
                 "100\r\n100\r\n100\r\n100\r\n0\r\nM\r\n0\r\n25\r\n0\r\n5\r\n"
                 " 7.50000000000000E+0001\r\nEnglish\r\n0\r\n0\r\n0\r\n0\r\n"
                 " 0.00000000000000E+0000\r\n0\r\n0\r\n1\r\n"},
        EditCase{"EmptyLanguageIsEnglish", 12, "", 0, DefaultFile.c_str()},
        EditCase{"BlankLanguageIsEnglish", 12, "   ", 0, DefaultFile.c_str()},
        EditCase{"PlainRealGetsTheExponentForm", 11, "75", 0, DefaultFile.c_str()},
        EditCase{"ExponentRealGetsTheExponentForm", 11, "7.5E1", 0, DefaultFile.c_str()},
        EditCase{"SpacesAndTextAfterANumberAreSkipped", 3, "  100 mm", 0, DefaultFile.c_str()},
        EditCase{"ElevenLinesGiveEnglishAndZeros", 0, "", 11, ElevenLines.c_str()}),
    [](const auto& info) { return std::string(info.param.name); });

struct DamageCase {
    int line;
    const char* content;
    const char* message;
};

class DamagedSettings : public StationFolder, public ::testing::WithParamInterface<DamageCase> {};

// The message is the path, then ", line N: 'content' …", then a sentence naming the copy. The
// state stays as it was, the damaged file is not touched, and a byte-for-byte copy is left as
// Korvane.ini.damaged.
TEST_P(DamagedSettings, RaiseAnErrorNamingFileAndLineAndChangeNothing) {
    const std::string damaged = replaceLine(DefaultFile, GetParam().line, GetParam().content);
    writeFile("Korvane.ini", damaged);
    state_.SetupSettings.GraphGain = 17;
    try {
        ReadIniFile(state_);
        FAIL() << "no error";
    } catch (const StationFileError& error) {
        EXPECT_EQ(std::string(error.what()), path("Korvane.ini") + GetParam().message +
                                                 ". A copy of the file is kept as " +
                                                 path("Korvane.ini.damaged") + ".");
    }
    EXPECT_EQ(state_.SetupSettings.GraphGain, 17);
    EXPECT_EQ(readFile("Korvane.ini"), damaged) << "the damaged file is left as it is";
    EXPECT_EQ(readFile("Korvane.ini.damaged"), damaged) << "and a copy kept byte for byte";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedSettings,
    ::testing::Values(DamageCase{11, "7.5x", ", line 11: '7.5x' is not a valid number"},
                      DamageCase{1, "abc", ", line 1: 'abc' is not a valid integer"},
                      DamageCase{9, "3.5", ", line 9: '3.5' is not a valid integer"},
                      DamageCase{20, "99999999999",
                                 ", line 20: '99999999999' is not a valid integer"}));

// Damage to the file as a whole: our own writes never leave any of these.
struct WholeFileCase {
    const char* name;
    // A std::string rather than a C string, because some cases hold zero bytes.
    std::string content;
    std::string message;
};

class WholeFileDamage : public StationFolder,
                        public ::testing::WithParamInterface<WholeFileCase> {};

// Only the text before ". A copy" is compared. The 50 differs from the default 75, so loading
// defaults or a partial read would fail the check below.
TEST_P(WholeFileDamage, IsReportedAndTheFileKept) {
    writeFile("Korvane.ini", GetParam().content);
    state_.Meting.FocalLenght = 50;
    try {
        ReadIniFile(state_);
        FAIL() << "no error";
    } catch (const StationFileError& error) {
        const std::string what = error.what();
        EXPECT_EQ(what.substr(0, what.find(". A copy")), path("Korvane.ini") + GetParam().message);
    }
    EXPECT_EQ(state_.Meting.FocalLenght, 50);
    EXPECT_EQ(readFile("Korvane.ini"), GetParam().content);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WholeFileDamage,
    ::testing::Values(
        WholeFileCase{"Empty", "", ", line 1: the file is empty"},
        WholeFileCase{"OnlyLineEnds", " \r\n\r\n\t\r\n", ", line 1: the file is empty"},
        WholeFileCase{"ZeroBytes", std::string(4096, '\0'),
                      ", line 1: holds a zero byte: the file is damaged"},
        WholeFileCase{"ZeroBytesFromLineThree", replaceLine(DefaultFile, 3, std::string(3, '\0')),
                      ", line 3: holds a zero byte: the file is damaged"},
        WholeFileCase{"HugeLineIsQuotedShort",
                      replaceLine(DefaultFile, 4, std::string(500'000, '7') + "x"),
                      ", line 4: '" + std::string(40, '7') +
                          "…' (500001 characters) is not a valid integer"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsFile, AFailedWriteKeepsTheOldFileAndReportsTheError) {
    writeFile("Korvane.ini", DefaultFile);
    ReadIniFile(state_);
    state_.SetupSettings.Gain = 55;
    {
        const FileSizeLimit limit(8);
        EXPECT_THROW(WriteIniFile(state_), StationFileError);
    }
    EXPECT_EQ(readFile("Korvane.ini"), DefaultFile);
    WriteIniFile(state_);
    EXPECT_NE(readFile("Korvane.ini"), DefaultFile) << "writing works again afterwards";
}

// Whatever real the reader accepts is written in a form it accepts again, and a second write
// changes nothing: the program must never store a settings file it refuses at the next start.
class ExtremeReals : public StationFolder, public ::testing::WithParamInterface<const char*> {};

// Each value is tried on both real lines, 11 and 17. The text written must read again without
// error, and a second write must repeat it byte for byte. ASSERT stops at the first refused line
// so it can be shown.
TEST_P(ExtremeReals, SurviveAWriteAndAReadBack) {
    for (const int line : {11, 17}) {
        writeFile("Korvane.ini", replaceLine(DefaultFile, line, GetParam()));
        ReadIniFile(state_);
        WriteIniFile(state_);
        const std::string written = readFile("Korvane.ini");
        ASSERT_NO_THROW(ReadIniFile(state_)) << "line " << line << ":\n" << written;
        WriteIniFile(state_);
        EXPECT_EQ(readFile("Korvane.ini"), written) << "line " << line;
    }
}

// These are the largest double and its negative, written with lowercase e, then a value just below
// the largest. Next come the smallest subnormal and the smallest normal double. The last three are
// a value with more digits than a double keeps, a large power-of-ten neighbour, and 0.1.
INSTANTIATE_TEST_SUITE_P(Cases, ExtremeReals,
                         ::testing::Values("1.7976931348623157E308", "-1.7976931348623157e308",
                                           "1.797693134862315E308", "4.9406564584124654E-324",
                                           "2.2250738585072014E-308", "123456.78901234567890",
                                           "9.999999999999999e22", "0.1"));

struct RealCase {
    double value;
    const char* text;
};

class IniReal : public ::testing::TestWithParam<RealCase> {};

// The 23 characters are a sign or space, one digit, a point, 14 digits, E, an exponent sign and
// four exponent digits: 1+1+1+14+1+1+4. The second check guards the table's own text.
TEST_P(IniReal, HasTheTwentyThreeCharacterExponentForm) {
    EXPECT_EQ(FormatIniReal(GetParam().value), GetParam().text);
    EXPECT_EQ(std::string(GetParam().text).size(), 23u);
}

// The largest double comes out as 1.79769313486231, not 1.79769313486232. The latter would be
// above the largest double and so could not be read back.
INSTANTIATE_TEST_SUITE_P(Cases, IniReal,
                         ::testing::Values(RealCase{75, " 7.50000000000000E+0001"},
                                           RealCase{0, " 0.00000000000000E+0000"},
                                           RealCase{-0.00125, "-1.25000000000000E-0003"},
                                           RealCase{12.5, " 1.25000000000000E+0001"},
                                           RealCase{1e100, " 1.00000000000000E+0100"},
                                           RealCase{1.7976931348623157e308,
                                                    " 1.79769313486231E+0308"}));

} // namespace
} // namespace korvane
