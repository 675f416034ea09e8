/*
 * Tests the system log, which SystemLogText builds from a KorvaneState and a SystemLogFacts, with
 * lines ending in CRLF: settings first, then four 30-row preset distance tables. knownState and
 * known_facts fix every value the log shows, so the expected lines can be written out in full. The
 * parameterised suites change one setting at a time and check the wording of its single line. The
 * last tests drive the window: the information screen's Button1Click writes Korvane.log into the
 * folder named by state().Dir, and the tests read that file back.
 */
#include "app/system_log.h"
#include "tests/app/window_under_test.h"

#include <QAction>
#include <QDir>

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <vector>

namespace korvane {
namespace {

// Splits text at each CRLF and expects the text to end with one, as the first test asserts. No
// empty entry follows the last CRLF, so "a\r\n\r\n" gives {"a", ""}.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// The Afstandtabel indices are row, bank, then unit (0 metre, 1 feet), as the line checks below
// show. Bank index 2 is filled only to prove that it is left out.
KorvaneState knownState() {
    KorvaneState state;
    Setup& s = state.SetupSettings;
    s.Language = "English";
    state.IOWaarden.CollimatorLens = true;
    state.IOWaarden.ActuatorPresent = true;
    state.IOWaarden.MODLong = true;
    state.IOWaarden.CameraActive = true;
    s.Macro = false;
    state.Meting.VideoLevel = 143;
    s.MeetZoomFactor = 2;
    state.FocusScaleAvarage = 25;
    s.MSx = 500;
    s.MSy = 250;
    s.Gain = 40;
    s.BarGraph = true;
    s.CrossHair = false;
    s.GraphGain = 5;
    s.MeterFeet = u'F';
    // 35.06 is logged with one decimal as "35.1". The -0.0125 below is logged with three decimals
    // as "-0.013".
    state.Meting.FocalLenght = 35.06;
    s.Squeeze = 2;
    s.SqueezeFit = 1;
    s.FbRefference = -0.0125;
    s.BFAfstand = 237710;
    s.ShimSignage = 1;
    s.MemBank = 1;
    // The label " 0.70 " is trimmed in the log, giving "38144  0.70".
    state.Afstandtabel[1][0][0] = {" 0.70 ", 38144, 1};
    state.Afstandtabel[30][1][0] = {"", 5, 0};
    state.Afstandtabel[2][0][1] = {"3'", 60000, 0};
    state.Afstandtabel[1][2][0] = {"bank 3", 99, 0};
    return state;
}

// The fields are the date and time, computer, user, serial port, resolution width and height, and
// camera model, in the order the log's head uses them.
const SystemLogFacts known_facts{
    "13-12-2026 05:31:07", "BENCH-PC", "technician", "/dev/ttyUSB0", 640, 480, "UI-1640SE-C"};

TEST(SystemLog, HasTheStationSettingsAndTablesLineByLine) {
    const std::string text = SystemLogText(knownState(), known_facts);
    ASSERT_EQ(text.substr(text.size() - 2), "\r\n");
    const std::vector<std::string> lines = linesOf(text);
    // The 33 head lines are followed by four tables of 30 rows each. Each table after the first
    // has a blank line and a header before it: 33 + 4*30 + 3*2 = 159.
    ASSERT_EQ(lines.size(), 159u);
    const std::vector<std::string> head{
        "Date & time: 13-12-2026 05:31:07",
        "Version: V 1.0.6/dd 7-10-2018  Korvane lineair collimator",
        "",
        "Computer name: BENCH-PC",
        "User name: technician",
        "COM number: /dev/ttyUSB0",
        "Language: English",
        "",
        "Collimator lens: Yes",
        "Actuator limit: No",
        "Actuator present: Yes",
        "MOD Short (20cm): No",
        "MOD Long (67cm): Yes",
        "Macro: off",
        "Resolution: 640 x 480",
        "Camera active: Yes",
        "Camera model & sr#: UI-1640SE-C",
        "VideoLevel: 143",
        "Zoom factor: 2",
        "Focus average: 25",
        "Measure size: 500 x 250",
        "Camera gain: 40",
        "Graphtype: bar",
        "Cross hairs: off",
        "Graph gain: 5",
        "Metric- or feetscale: F",
        "Focal lenght of lens: 35.1",
        "De-squeeze: 2.0 X / vertical fit",
        "BF refference value: -0.013",
        "Infinity value: 237710",
        "Shim signage: Looking towards camera",
        "Memory bank: 1",
        "",
    };
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 33), head);
    EXPECT_EQ(lines[33], "38144  0.70") << "bank 1, metre, row 1: value, two spaces, trimmed label";
    // Row 2 of bank 1 is unset, so it logs a zero value and an empty label.
    EXPECT_EQ(lines[34], "0  ");
    EXPECT_EQ(lines[63], "");
    EXPECT_EQ(lines[64], "Preset distances (meter), bank 2");
    EXPECT_EQ(lines[94], "5  ") << "an empty label leaves the two spaces";
    EXPECT_EQ(lines[96], "Preset distances (feet), bank 1");
    EXPECT_EQ(lines[98], "60000  3'");
    EXPECT_EQ(lines[128], "Preset distances (feet), bank 2");
    EXPECT_EQ(text.find("bank 3"), std::string::npos) << "bank 3 is not written";
}

struct SqueezeCase {
    int squeeze;
    int fit;
    const char* line;
};

class SqueezeLine : public ::testing::TestWithParam<SqueezeCase> {};

TEST_P(SqueezeLine, NamesTheFactorAndTheFit) {
    KorvaneState state = knownState();
    state.SetupSettings.Squeeze = GetParam().squeeze;
    state.SetupSettings.SqueezeFit = GetParam().fit;
    EXPECT_EQ(linesOf(SystemLogText(state, known_facts))[27], GetParam().line);
}

// An unlisted factor such as 9 leaves only the fit wording.
INSTANTIATE_TEST_SUITE_P(Cases, SqueezeLine,
                         ::testing::Values(SqueezeCase{0, 0, "De-squeeze: off / horizontal fit"},
                                           SqueezeCase{1, 1, "De-squeeze: 1.3 X / vertical fit"},
                                           SqueezeCase{3, 0, "De-squeeze: 1.5 X / horizontal fit"},
                                           SqueezeCase{4, 0, "De-squeeze: 1.85 X / horizontal fit"},
                                           SqueezeCase{5, 1, "De-squeeze: 1.65 X / vertical fit"},
                                           SqueezeCase{9, 0, " / horizontal fit"}));

// The log names the shim signage as the offset box's menu does where it is chosen.
struct SignageCase {
    const char* menu_item;
    int shim_signage;
    const char* line;
};

// Failure messages name the case by its menu item instead of printing the raw struct bytes.
void PrintTo(const SignageCase& c, std::ostream* out) {
    *out << c.menu_item;
}

class SignageLine : public ::testing::TestWithParam<SignageCase> {};

TEST_P(SignageLine, UsesTheWordingOfTheMenuItemChosen) {
    WindowUnderTest window;
    // Points the log at the test's station folder, where read() finds it.
    window.state().Dir = window.station.path("");
    auto* item = window.form.findChild<QAction*>(QString::fromLatin1(GetParam().menu_item));
    ASSERT_NE(item, nullptr);
    // Starts from the other value, so the check after trigger() shows that the action itself set
    // it.
    window.state().SetupSettings.ShimSignage = 1 - GetParam().shim_signage;
    item->trigger();
    ASSERT_EQ(window.state().SetupSettings.ShimSignage, GetParam().shim_signage);
    window.form.information().Button1Click();
    const std::string line = linesOf(window.station.read("Korvane.log"))[30];
    EXPECT_EQ(line, GetParam().line);
    EXPECT_EQ(line, "Shim signage: " + item->text().toStdString());
}

INSTANTIATE_TEST_SUITE_P(Items, SignageLine,
                         ::testing::Values(SignageCase{"Signagelookingtowardscamera1", 1,
                                                       "Shim signage: Looking towards camera"},
                                           SignageCase{"Signagelookingfromcamera1", 0,
                                                       "Shim signage: Looking from camera"}),
                         [](const ::testing::TestParamInfo<SignageCase>& info) {
                             // Each case is named after the action's object name.
                             return std::string(info.param.menu_item);
                         });

TEST(LogButton, WritesOneWholeFileWithTheLatestSnapshot) {
    WindowUnderTest window;
    window.state().Dir = window.station.path("");
    window.state().SetupSettings.Gain = 10;
    window.form.information().Button1Click();
    window.state().SetupSettings.Gain = 77;
    window.form.information().Button1Click();
    const std::vector<std::string> lines = linesOf(window.station.read("Korvane.log"));
    ASSERT_EQ(lines.size(), 159u);
    EXPECT_EQ(lines[21], "Camera gain: 77");
    EXPECT_EQ(lines[3], "Computer name: BENCH-PC");
    EXPECT_EQ(lines[0].rfind("Date & time: ", 0), 0u);
    // The log is written through a temporary file, so any leftover would also match
    // "Korvane.log*".
    EXPECT_EQ(QDir(QString::fromStdString(window.station.path(""))).entryList({"Korvane.log*"}),
              QStringList{"Korvane.log"})
        << "written through a temporary file, none left";
    EXPECT_TRUE(window.dialogs.shown.empty()) << "nothing is shown to the operator";
}

} // namespace
} // namespace korvane
