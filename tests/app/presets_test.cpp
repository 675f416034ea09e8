/*
 * Drives the preset screen of the main window through a homed test bench. It checks how preset
 * buttons show their labels, how a recall moves the carriage over the serial line with the right
 * confirmation messages, and that a new position is stored only when the store box is ticked and
 * the question is confirmed. It also checks that the unit and service-mode controls stay in step.
 * PresetBench writes a known distance table before homing, opens the screen through the focus
 * menu, then clears the serial and dialog logs, so each test sees only what its own presses
 * caused.
 */
#include "app/focus_menu.h"
#include "app/preset_screen.h"
#include "tests/app/window_under_test.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace korvane {
namespace {

// A distance table with two banks in both units, gaps and a preset without a value.
const char* const PresetTable = "268855\r\n"
                                "0 0 239785 1.00\r\n"
                                "0 0 0 1.20\r\n"
                                "0 1 300000\r\n"
                                "1 0 100000 0.50\r\n"
                                "1 1 200000 0.75\r\n"
                                "1 0 1 FEET\r\n"
                                "0 0 250539 3'4\"\r\n"
                                "1 0 111111 1'8\"\r\n";

// Expected move command for a preset value, ending in a carriage return as written to the serial
// port; target 239785 gives "M297925,...".
std::string move(int target) {
    return "M" + std::to_string(537710 - target) +
           ",12000,1200,4000,40000,100000,800,0,1000,1000,50,16\r";
}

// The window at the preset screen, homed, opened from the focus menu.
struct PresetBench : WindowUnderTest {
    // Writes the table before homing and sets the lens flag after it; clearing both logs last
    // leaves only the test's own traffic in them.
    explicit PresetBench(bool lens = false) {
        station.write("Korvane-loc.ini", PresetTable);
        startHomed();
        state().IOWaarden.CollimatorLens = lens;
        form.focusMenu().SpeedButton8Click();
        form.presetScreen().SpeedButton46Click();
        serial.written.clear();
        dialogs.shown.clear();
    }
    QPushButton* button(const std::string& name) {
        return form.findChild<QPushButton*>(QString::fromStdString(name));
    }
    // Preset n is the button named BitBtn(13 + n): preset 1 is BitBtn14, preset 30 is BitBtn43.
    QPushButton* preset(int n) { return button("BitBtn" + std::to_string(13 + n)); }
    // isHidden rather than isVisible, so the check holds whether or not the form has been shown.
    bool visible(const char* name) {
        return !form.findChild<QWidget*>(QString::fromLatin1(name))->isHidden();
    }
};

TEST(PresetScreen, ShowsTheLabelsOfTheChosenBankAndUnitAndStoresTheBank) {
    PresetBench bench;
    bench.form.show();
    EXPECT_EQ(bench.preset(1)->text(), "1.00");
    // Preset 3 has a value but no label, so its caption is empty.
    EXPECT_EQ(bench.preset(3)->text(), "");
    EXPECT_EQ(bench.preset(1)->geometry(), QRect(179, 4, 41, 41));
    // Preset 11 lies straight below preset 1, 43 px lower, and preset 30 is on the row below that.
    EXPECT_EQ(bench.preset(11)->geometry(), QRect(179, 47, 41, 41));
    EXPECT_EQ(bench.preset(30)->geometry(), QRect(600, 92, 41, 41));
    EXPECT_FALSE(bench.visible("Panel21")) << "no third bank";

    // Picks bank 1, counted from 0, which is written to the ini file at once.
    bench.button("BitBtn45")->click();
    EXPECT_EQ(bench.state().SetupSettings.MemBank, 1);
    EXPECT_EQ(bench.preset(1)->text(), "0.50");
    EXPECT_EQ(bench.preset(2)->text(), "0.75");
    const auto colour = [&](const char* panel) {
        return bench.form.findChild<QWidget*>(QString::fromLatin1(panel))
            ->palette()
            .color(QPalette::Window);
    };
    // The chosen bank's panel turns this red while the others keep another colour.
    EXPECT_EQ(colour("Panel20"), QColor(247, 10, 38));
    EXPECT_NE(colour("Panel5"), QColor(247, 10, 38));
    const std::string stored = bench.station.read("Korvane.ini");
    // The search starts 12 bytes before the end, so only the file's last lines can match.
    EXPECT_NE(stored.find("\r\n1\r\n0\r\n1\r\n", stored.size() - 12), std::string::npos)
        << "line 18 holds bank 1";

    bench.form.presetScreen().SpeedButton32Click();
    EXPECT_EQ(bench.preset(1)->text(), "1'8\"") << "feet list of bank 1";
    EXPECT_EQ(bench.button("SpeedButton41")->text(), "Feet");
}

// `sent` is the exact serial traffic expected; current_after is CurrentWaarde after the press, the
// preset the offset is measured against.
struct RecallCase {
    const char* name;
    int preset;
    bool lens;
    std::vector<std::string> sent;
    std::vector<std::string> messages; // confirmation boxes, in order
    int current_after;
};

class PresetRecall : public ::testing::TestWithParam<RecallCase> {};

TEST_P(PresetRecall, MovesWithItsMessagesAndMeasuresTheOffsetFromIt) {
    const RecallCase& c = GetParam();
    PresetBench bench(c.lens);
    bench.preset(c.preset)->click();
    EXPECT_EQ(bench.serial.written, c.sent);
    std::vector<std::string> messages;
    for (const auto& shown : bench.dialogs.shown) {
        EXPECT_EQ(shown.kind, MessageKind::ConfirmOk);
        messages.push_back(shown.text);
    }
    EXPECT_EQ(messages, c.messages);
    EXPECT_EQ(bench.state().CurrentWaarde, c.current_after);
    // A refused press leaves the target where it was, measured from the preset still current.
    const int reference = bench.state().Afstandtabel[c.current_after][0][0].Waarde;
    // After a move the target is the preset's own value, so the offset is expected to be 0.
    EXPECT_EQ(bench.state().Meting.BFOffset,
              c.sent.empty() ? bench.state().TargetLocation - reference : 0);
    // Only a press that moved marks the focus as at the preset and returns to the focus menu.
    if (!c.sent.empty()) {
        EXPECT_TRUE(bench.state().FocusAtPreset);
        EXPECT_FALSE(bench.visible("Panel15"));
        EXPECT_TRUE(bench.visible("Panel17")) << "back to the focus menu";
    }
}

// Each case's name becomes the suffix of its test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, PresetRecall,
    ::testing::Values(
        RecallCase{"Labelled", 1, false, {move(239785)}, {}, 1},
        // A refused press changes no reference: the offset stays measured from preset 1.
        RecallCase{"NoValue", 2, false, {}, {"There is no preset value assigned!"}, 1},
        RecallCase{"NoLabelButAValueNeedsTheLens",
                   3,
                   false,
                   {move(300000)},
                   {"Place the field-lens !"},
                   3},
        RecallCase{
            "WithTheLensWhereNoneBelongs", 1, true, {move(239785)}, {"Remove the field-lens !"}, 1},
        RecallCase{
            "NothingInTheRowAtAll", 30, false, {}, {"There is no preset value assigned!"}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Answering No leaves table, file and checkbox as they were and sends nothing.
TEST(PresetStore, AnsweredNoStoresNothingAndKeepsTheBoxTicked) {
    PresetBench bench;
    bench.state().TargetLocation = 250000;
    bench.form.findChild<QCheckBox*>(QStringLiteral("CheckBox1"))->setChecked(true);
    // The scripted answer is queued before the click that asks for it.
    bench.dialogs.answers.push_back(MessageAnswer::No);
    // Snapshot taken before the press, to show nothing was written.
    const std::string table = bench.station.read("Korvane-loc.ini");
    bench.preset(1)->click();
    EXPECT_EQ(bench.state().Afstandtabel[1][0][0].Waarde, 239785);
    EXPECT_TRUE(bench.form.findChild<QCheckBox*>(QStringLiteral("CheckBox1"))->isChecked());
    EXPECT_EQ(bench.station.read("Korvane-loc.ini"), table);
    EXPECT_EQ(bench.state().Meting.BFOffset, 250000 - 239785)
        << "measured against the current preset, 1";
    EXPECT_TRUE(bench.serial.written.empty());
}

// A calibration stored with the lens fitted asks for the lens when recalled without it, and it
// is still there after a restart.
TEST(PresetStore, StoresOncePerTickWithTheLensAndSurvivesARestart) {
    // Carries the file written by the first bench over to a fresh window.
    std::string stored_table;
    {
        PresetBench bench(true);
        bench.form.show();
        // Service mode must be on for the store box to show.
        bench.form.Service1Click();
        auto* box = bench.form.findChild<QCheckBox*>(QStringLiteral("CheckBox1"));
        EXPECT_TRUE(box->isVisible()) << "service mode shows the box";
        box->setChecked(true);
        bench.state().TargetLocation = 123456;
        bench.preset(4)->click();
        ASSERT_EQ(bench.dialogs.shown.size(), 1u);
        EXPECT_EQ(bench.dialogs.shown[0].kind, MessageKind::ConfirmYesNo);
        EXPECT_EQ(bench.dialogs.shown[0].text, "Store new preset value? !");
        EXPECT_FALSE(box->isChecked()) << "one store per tick";
        EXPECT_EQ(bench.state().Afstandtabel[4][0][0].Waarde, 123456);
        EXPECT_EQ(bench.state().Afstandtabel[4][0][0].CollimatorRequired, 1);
        EXPECT_EQ(bench.state().CurrentWaarde, 1) << "storing elsewhere keeps the current preset";
        EXPECT_TRUE(bench.serial.written.empty()) << "storing moves nothing";
        stored_table = bench.station.read("Korvane-loc.ini");
        // The table as it stood before storing is kept in a .bak file beside it.
        EXPECT_EQ(bench.station.read("Korvane-loc.ini.bak"), PresetTable);

        bench.preset(4)->click(); // unticked: a recall
        EXPECT_EQ(bench.serial.written, std::vector<std::string>{move(123456)});
    }
    // A new window that starts from the stored file alone shows that the table is read back.
    WindowUnderTest restarted;
    restarted.station.write("Korvane-loc.ini", stored_table);
    restarted.serial.names = {"COM3"};
    restarted.form.FormCreate();
    EXPECT_EQ(restarted.state().Afstandtabel[4][0][0].Waarde, 123456);
    EXPECT_EQ(restarted.state().Afstandtabel[1][1][0].Afstand, "0.50") << "bank 2 kept";
    EXPECT_EQ(restarted.state().Afstandtabel[2][0][0].Afstand, "1.20") << "rows after a gap kept";
}

// A language switch there and back must not reset the caption, and switching back to meters writes
// M to the ini file.
TEST(UnitToggle, NamesTheUnitInForceAlsoAfterALanguageSwitch) {
    PresetBench bench;
    auto* unit = bench.button("SpeedButton41");
    unit->click();
    EXPECT_EQ(bench.state().SetupSettings.MeterFeet, u'F');
    EXPECT_EQ(unit->text(), "Feet");
    bench.form.information().Chinese1Click();
    bench.form.information().English1Click();
    EXPECT_EQ(unit->text(), "Feet");
    unit->click();
    EXPECT_EQ(unit->text(), "Meter");
    EXPECT_NE(bench.station.read("Korvane.ini").find("\r\nM\r\n"), std::string::npos);
}

TEST(ServiceMode, ShiftF1ShowsAndHidesTheServiceControls) {
    PresetBench bench;
    bench.form.show();
    auto* box = bench.form.findChild<QCheckBox*>(QStringLiteral("CheckBox1"));
    EXPECT_FALSE(box->isVisible());
    const auto* service = bench.form.findChild<QAction*>(QStringLiteral("Service1"));
    ASSERT_NE(service, nullptr);
    // The service controls are reached by Shift+F1 through this action.
    EXPECT_EQ(service->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F1));
    bench.form.Service1Click();
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(bench.form.findChild<QLineEdit*>(QStringLiteral("Edit3"))->isVisible());
    bench.form.Service1Click();
    EXPECT_FALSE(box->isVisible());
    EXPECT_FALSE(bench.form.findChild<QLineEdit*>(QStringLiteral("Edit3"))->isVisible());
}

} // namespace
} // namespace korvane
