/*
 * Exercises the keypads through the real main window: a homed WindowUnderTest opens them through
 * its keypad handlers, keys are clicked on the dialogs it created, and the tests then read the
 * shared state, the settings file in the station folder, the lines written to the serial port and
 * the messages shown. Position values on the port are checked through move(), which turns a target
 * into the exact command expected.
 */
#include "app/focus_keypads.h"
#include "app/keypad_forms.h"
#include "tests/app/window_under_test.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <map>

namespace korvane {
namespace {

// The count sent is 537710 minus the target, followed by fixed parameters and a carriage return;
// move(239785) gives "M297925,12000,...".
std::string move(int target) {
    return "M" + std::to_string(537710 - target) +
           ",12000,1200,4000,40000,100000,800,0,1000,1000,50,16\r";
}

// The window, homed, with its keypads opened as a technician opens them; keys are clicked on the
// real dialogs.
struct KeypadBench : WindowUnderTest {
    KeypadBench() {
        startHomed();
        // Homing writes to the port and may show messages; clearing both logs here leaves each
        // test only what its own keys cause.
        serial.written.clear();
        dialogs.shown.clear();
    }
    // The dialog is found among the window's children and can still be read after it closes, as
    // its result is below.
    QDialog& dialog(const char* name) {
        return *form.findChild<QDialog*>(QString::fromLatin1(name));
    }
    // Digits, '.' point key, 'c' "CE", '=' confirm, 'S' "Store", 'R' "Recall".
    void press(QDialog& on, const std::string& keys) {
        static const std::map<char, const char*> names{
            {'0', "BitBtn13"}, {'1', "BitBtn10"}, {'2', "BitBtn9"}, {'3', "BitBtn8"},
            {'4', "BitBtn11"}, {'5', "BitBtn6"},  {'6', "BitBtn4"}, {'7', "BitBtn1"},
            {'8', "BitBtn2"},  {'9', "BitBtn3"},  {'.', "BitBtn5"}, {'c', "BitBtn14"},
            {'=', "BitBtn7"},  {'S', "BitBtn12"}, {'R', "BitBtn16"}};
        for (const char key : keys) {
            on.findChild<QPushButton*>(QString::fromLatin1(names.at(key)))->click();
        }
    }
};

// TargetLocation 239785 + 27 puts the actuator 27 counts past preset 1, so storing the focal
// length also records BFOffset 27. The settings file gets 35.6 in the " 3.56000000000000E+0001"
// form, and nothing goes to the port.
TEST(FocalLengthKeypad, StoresTheTypedFocalLengthAndItsOffsetInTheSettings) {
    KeypadBench bench;
    bench.state().TargetLocation = 239785 + 27;
    bench.form.keypads().SpeedButton50Click();
    EXPECT_EQ(bench.dialogs.modal_dialogs, std::vector<std::string>{"FocalInputForm"});
    bench.press(bench.dialog("FocalInputForm"), "35.67=");
    EXPECT_DOUBLE_EQ(bench.state().Meting.FocalLenght, 35.6);
    EXPECT_EQ(bench.state().Meting.BFOffset, 27) << "against preset 1 at 239785";
    EXPECT_NE(bench.station.read("Korvane.ini").find("\r\n 3.56000000000000E+0001\r\n"),
              std::string::npos);
    EXPECT_TRUE(bench.serial.written.empty());
    EXPECT_EQ(bench.dialog("FocalInputForm").result(), QDialog::Accepted);
}

struct DistanceCase {
    const char* name;
    std::string keys;
    std::vector<std::string> sent;
    std::vector<std::string> errors;
};

class FocusDistanceKeypad : public ::testing::TestWithParam<DistanceCase> {};

// BFOEnabled is set before opening, so the last check shows it is cleared after a move, a refused
// distance and an unreadable entry alike.
TEST_P(FocusDistanceKeypad, MovesToAReachableDistanceAndRefusesTheRest) {
    const DistanceCase& c = GetParam();
    KeypadBench bench;
    bench.state().SetupSettings.BFOEnabled = true;
    bench.form.keypads().BitBtn11Click();
    bench.press(bench.dialog("FocalInputForm"), c.keys);
    EXPECT_EQ(bench.serial.written, c.sent);
    std::vector<std::string> errors;
    for (const auto& shown : bench.dialogs.shown) {
        errors.push_back(shown.text);
    }
    EXPECT_EQ(errors, c.errors);
    EXPECT_FALSE(bench.state().SetupSettings.BFOEnabled) << "however the keypad was closed";
}

// Only 1.00 is reachable and becomes move(239785); 0.6 and 1.5 get the too-short and too-long
// texts and a lone point the not-a-number text, none of them sending anything.
INSTANTIATE_TEST_SUITE_P(
    Cases, FocusDistanceKeypad,
    ::testing::Values(DistanceCase{"OneMetre", "1.00=", {move(239785)}, {}},
                      DistanceCase{"TooShort", "0.6=", {}, {"Non-existing distance (to short)"}},
                      DistanceCase{"TooLong", "1.5=", {}, {"Non-existing distance (to long)"}},
                      DistanceCase{"ALonePoint", ".=", {}, {"\".\" is not a number."}}),
    [](const auto& info) { return std::string(info.param.name); });

// Store under a serial number, change everything, recall: the lens comes back as it was.
TEST(LensMemory, StoreThenRecallBringsTheLensBack) {
    // Serial 047 becomes 47 in both the file name and the file's second line. After gain, MSx and
    // position are changed, recall restores the stored values, sets CurrentWaarde to -1 and
    // FocusAtRecall, asks for the field lens once and sends one move to 250000.
    KeypadBench bench;
    auto& s = bench.state();
    s.TargetLocation = 250000;
    s.SetupSettings.Gain = 40;
    s.SetupSettings.MSx = 250;
    s.SetupSettings.MSy = 250;
    bench.form.keypads().SpeedButton11Click();
    QDialog& keypad = bench.dialog("StoreRecallInputForm");
    bench.press(keypad, "047S");
    const std::string name = "previous/750mm-47.KRV";
    ASSERT_TRUE(bench.station.exists(name)) << "the folder is made when missing";
    // The first eight characters are left out here and compared after the recall with what Edit1
    // shows.
    EXPECT_EQ(bench.station.read(name).substr(8),
              "\r\n47\r\n250000\r\n40\r\n5\r\n0\r\n100\r\n100\r\n"
              "250\r\n250\r\n0\r\n");

    s.TargetLocation = 100000;
    s.SetupSettings.Gain = 0;
    s.SetupSettings.MSx = 100;
    s.CurrentWaarde = 1;
    bench.form.keypads().SpeedButton11Click();
    bench.press(keypad, "47R");
    EXPECT_EQ(s.SetupSettings.Gain, 40);
    EXPECT_EQ(s.SetupSettings.MSx, 250);
    EXPECT_EQ(s.CurrentWaarde, -1);
    EXPECT_TRUE(s.FocusAtRecall);
    EXPECT_EQ(bench.serial.written, std::vector<std::string>{move(250000)});
    ASSERT_EQ(bench.dialogs.shown.size(), 1u);
    EXPECT_EQ(bench.dialogs.shown[0].text, "Place the field-lens !") << "lens out: asked first";
    EXPECT_EQ(bench.form.findChild<QLineEdit*>(QStringLiteral("Edit1"))->text().toStdString(),
              bench.station.read(name).substr(0, 8));
}

struct RecallFailure {
    const char* name;
    std::string file; // empty: no file
    std::string message_part;
};

class LensMemoryRecall : public ::testing::TestWithParam<RecallFailure> {};

// Without a file there is no previous folder; with one, the folder is made and the file written
// for serial 12. Gain stays 33 even when the file holds 40 before the failing line, so nothing
// read is applied until the whole file has been read.
TEST_P(LensMemoryRecall, AMissingOrDamagedFileChangesNothingAndMovesNothing) {
    KeypadBench bench;
    if (!GetParam().file.empty()) {
        QDir(QString::fromStdString(bench.station.path(""))).mkdir(QStringLiteral("previous"));
        bench.station.write("previous/750mm-12.KRV", GetParam().file);
    }
    bench.state().SetupSettings.Gain = 33;
    bench.form.keypads().SpeedButton11Click();
    bench.press(bench.dialog("StoreRecallInputForm"), "12R");
    ASSERT_EQ(bench.dialogs.shown.size(), 1u);
    EXPECT_EQ(bench.dialogs.shown[0].kind, MessageKind::Error);
    EXPECT_NE(bench.dialogs.shown[0].text.find(GetParam().message_part), std::string::npos)
        << bench.dialogs.shown[0].text;
    EXPECT_EQ(bench.state().SetupSettings.Gain, 33);
    EXPECT_TRUE(bench.serial.written.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LensMemoryRecall,
    ::testing::Values(
        RecallFailure{"Missing", "", "Serial-number & focal-lenght combination not found!"},
        RecallFailure{"EndsEarly", "01/02/26\r\n12\r\n250000\r\n40\r\n", "750mm-12.KRV, line 5"},
        RecallFailure{"NotANumber",
                      "01/02/26\r\n12\r\n25x000\r\n40\r\n5\r\n0\r\n100\r\n100\r\n"
                      "250\r\n250\r\n0\r\n",
                      "750mm-12.KRV, line 3"}),
    [](const auto& info) { return std::string(info.param.name); });

// Eleven digits exceed the int32 range, so the refusal comes before any file work: no previous
// folder is made and FocusAtRecall stays false.
TEST(LensMemory, ASerialNumberTooLongStoresNothing) {
    KeypadBench bench;
    bench.form.keypads().SpeedButton11Click();
    bench.press(bench.dialog("StoreRecallInputForm"), "99999999999S");
    ASSERT_EQ(bench.dialogs.shown.size(), 1u);
    EXPECT_NE(bench.dialogs.shown[0].text.find("too long"), std::string::npos);
    EXPECT_FALSE(bench.station.exists("previous"));
    EXPECT_FALSE(bench.state().FocusAtRecall);
}

} // namespace
} // namespace korvane
