/*
 * Checks the message table, the language switch of the main window, and how start-up reads the
 * station's settings and distance table. Messages are looked up through a Translator; the Station
 * bench wraps WindowUnderTest with a settings file of the test's choosing, and FormCreate runs
 * start-up. Captions are read off actions, labels, group boxes and buttons by object name, and the
 * settings file is read back to see what was stored. Failed starts, unknown language words and
 * switches at run time each get their own tests.
 */
#include "app/focus_scale_area.h"
#include "app/translation_table.h"
#include "tests/app/window_under_test.h"
#include "tests/wait_for.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace korvane {
namespace {

struct MessageCase {
    Language language;
    const char* key;
    const char* text;
};

class Messages : public ::testing::TestWithParam<MessageCase> {};

// Chinese falls back to English where a row has no Chinese text (IDS_94, IDS_40), Spanish gets the
// English text of IDS_205, and IDS_209 gives an empty string in all three languages.
TEST_P(Messages, FallBackToEnglishAndUnknownKeysAreEmpty) {
    QWidget window;
    Translator translator;
    translator.setLanguage(GetParam().language, window);
    EXPECT_EQ(translator.GetTextOrDefault(GetParam().key), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Messages,
    ::testing::Values(MessageCase{Language::Chinese, "IDS_94", "Feet"},
                      MessageCase{Language::Chinese, "IDS_40", "Store new preset value? !"},
                      MessageCase{Language::Chinese, "IDS_205", "不存在距离（短）"},
                      MessageCase{Language::Chinese, "IDS_107", "该安装必须在“短”的位置"},
                      MessageCase{Language::Spanish, "IDS_205", "Non-existing distance (to short)"},
                      MessageCase{Language::English, "IDS_44", "What distance "},
                      MessageCase{Language::English, "IDS_209", ""},
                      MessageCase{Language::Chinese, "IDS_209", ""},
                      MessageCase{Language::Spanish, "IDS_209", ""}));

// The design's own messages (IDS_n) come with the texts they were given; every message this
// program adds is said in Chinese too, or a Chinese-speaking technician reads English in the middle
// of Chinese.
TEST(Messages, EveryMessageOfOurOwnHasAChineseText) {
    for (const TranslationRow& row : MessageRows()) {
        if (std::string_view(row.name).starts_with("IDS_")) {
            continue;
        }
        EXPECT_NE(row.chinese, nullptr) << row.name;
    }
}

// Case is ignored but whitespace is not: a leading space gives no language, as do an unknown word
// and an empty name.
TEST(LanguageNames, AreComparedWithoutRegardToCase) {
    EXPECT_EQ(LanguageFromName("english"), Language::English);
    EXPECT_EQ(LanguageFromName("CHINESE"), Language::Chinese);
    EXPECT_EQ(LanguageFromName("Spanish"), Language::Spanish);
    EXPECT_EQ(LanguageFromName("Klingon"), std::nullopt);
    EXPECT_EQ(LanguageFromName(" English"), std::nullopt);
    EXPECT_EQ(LanguageFromName(""), std::nullopt);
}

// The window on a station folder with a given settings file.
struct Station : WindowUnderTest {
    // One port name is offered so start-up has a port to open; an empty settings string means no
    // settings file.
    explicit Station(const std::string& settings = {}) : WindowUnderTest(settings) {
        serial.names = {"COM3"};
    }

    // QAction, QLabel and QGroupBox keep their captions under different accessors, so each is
    // tried in turn and anything else is read as a button.
    QString caption(const char* name) const {
        const QObject* control = form.findChild<QObject*>(QString::fromLatin1(name));
        if (const auto* action = qobject_cast<const QAction*>(control)) {
            return action->text();
        }
        if (const auto* label = qobject_cast<const QLabel*>(control)) {
            return label->text();
        }
        if (const auto* group = qobject_cast<const QGroupBox*>(control)) {
            return group->title();
        }
        return qobject_cast<const QAbstractButton*>(control)->text();
    }
    // Texts of the group's radio buttons in the order findChildren returns them.
    QStringList directions() const {
        QStringList texts;
        for (const auto* button : form.findChild<QGroupBox*>(QStringLiteral("RadioGroup1"))
                                      ->findChildren<QRadioButton*>()) {
            texts << button->text();
        }
        return texts;
    }
};

std::string settingsWithLanguage(const std::string& language) {
    return "100\r\n100\r\n100\r\n100\r\n0\r\nF\r\n0\r\n25\r\n0\r\n5\r\n "
           "7.50000000000000E+0001\r\n" +
           language + "\r\n1\r\n0\r\n0\r\n1\r\n 1.25000000000000E-0001\r\n0\r\n1\r\n1\r\n";
}

// Without a settings file start-up writes one in metres without any message, reads the distance
// table (BFAfstand 268855, first entry "1.00"), labels the unit button Meter and opens the port.
TEST(StoredSettings, FirstStartCreatesTheSettingsAndReadsTheDistanceTable) {
    Station s;
    s.form.FormCreate();
    EXPECT_TRUE(s.dialogs.shown.empty());
    const std::string created = s.station.read("Korvane.ini");
    EXPECT_EQ(created.substr(0, 10), "100\r\n100\r\n");
    EXPECT_NE(created.find("\r\nM\r\n"), std::string::npos);
    EXPECT_EQ(s.form.state().SetupSettings.BFAfstand, 268855);
    EXPECT_EQ(s.form.state().Afstandtabel[1][0][0].Afstand, "1.00");
    EXPECT_EQ(s.form.state().Afstandtabel[1][0][1].Waarde, 250539);
    EXPECT_EQ(s.caption("SpeedButton41"), "Meter");
    EXPECT_EQ(s.caption("Label5"), "BF ref: 0.000");
    EXPECT_TRUE(s.serial.isOpen());
}

TEST(StoredSettings, StoredValuesReachTheControls) {
    Station s(settingsWithLanguage("English"));
    s.form.FormCreate();
    EXPECT_EQ(s.caption("SpeedButton41"), "Feet");
    EXPECT_EQ(s.caption("Label5"), "BF ref: 0.125");
    EXPECT_TRUE(
        s.form.findChild<QAction*>(QStringLiteral("Signagelookingtowardscamera1"))->isChecked());
    EXPECT_FALSE(
        s.form.findChild<QAction*>(QStringLiteral("Signagelookingfromcamera1"))->isChecked());
    EXPECT_TRUE(s.form.findChild<QGroupBox*>(QStringLiteral("RadioGroup1"))
                    ->findChildren<QRadioButton*>()[1]
                    ->isChecked());
}

struct FailedStartCase {
    const char* name;
    std::string settings; // empty: no settings file
    bool distance_table;
    std::string reason_end;
    bool damaged_copy;
};

class FailedStart : public ::testing::TestWithParam<FailedStartCase> {};

// A station file that stops start-up is named, kept whole whatever the operator does next, and
// the window says why it is not working and still lets the operator quit.
TEST_P(FailedStart, ShowsWhyKeepsTheFilesAndLeavesAWayOut) {
    const FailedStartCase& c = GetParam();
    Station s(c.settings);
    // Removing the distance table makes start-up fail after a good settings file has been read.
    if (!c.distance_table) {
        QFile::remove(QString::fromStdString(s.station.path("Korvane-loc.ini")));
    }
    s.form.show();
    s.form.FormCreate();
    ASSERT_EQ(s.dialogs.shown.size(), 1u);
    EXPECT_EQ(s.dialogs.shown[0].kind, MessageKind::Error);
    const std::string& text = s.dialogs.shown[0].text;
    EXPECT_NE(text.find(c.reason_end), std::string::npos) << text;
    EXPECT_NE(text.find("Settings changed now are not stored"), std::string::npos) << text;
    // The reason is also written once to the console.
    ASSERT_EQ(s.shell.console.size(), 1u);
    EXPECT_NE(s.shell.console[0].find(c.reason_end), std::string::npos);
    EXPECT_EQ(s.serial.open_attempts, 0);
    EXPECT_TRUE(s.form.isVisible());
    EXPECT_TRUE(s.caption("Label4").startsWith("Start-up stopped: "));
    EXPECT_TRUE(s.form.findChild<QLabel*>(QStringLiteral("Label4"))->isVisible());
    EXPECT_FALSE(s.form.findChild<QWidget*>(QStringLiteral("progbar7"))->isVisible())
        << "the buttons under the progress bar are reachable";

    // A language switch and a signage click would store the settings; after a failed start neither
    // may rewrite the file, and only a damaged settings file is copied to Korvane.ini.damaged.
    s.form.information().Chinese1Click();
    s.form.focusScale().Signagelookingtowardscamera1Click();
    EXPECT_EQ(s.station.read("Korvane.ini"), c.settings) << "never rewritten from half a read";
    EXPECT_EQ(s.station.exists("Korvane.ini.damaged"), c.damaged_copy);
    if (c.damaged_copy) {
        EXPECT_EQ(s.station.read("Korvane.ini.damaged"), c.settings);
    }

    s.form.findChild<QPushButton*>(QStringLiteral("SpeedButton22"))->click();
    s.form.findChild<QPushButton*>(QStringLiteral("SpeedButton23"))->click();
    EXPECT_FALSE(s.form.isVisible()) << "Off, then Shutdown, closes the window";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailedStart,
    ::testing::Values(FailedStartCase{"DamagedNumber", "100\r\n100\r\n1x0\r\n", true,
                                      "Korvane.ini, line 3: '1x0' is not a valid integer", true},
                      FailedStartCase{"NoDistanceTable", settingsWithLanguage("English"), false,
                                      "Korvane-loc.ini: the distance table file is missing",
                                      false}),
    [](const auto& info) { return std::string(info.param.name); });

class UnknownLanguage : public ::testing::TestWithParam<const char*> {};

// A language word the program does not know costs the technician nothing but a notice.
TEST_P(UnknownLanguage, GivesEnglishOnceAndAWorkingInstrumentAndKeepsTheStoredLine) {
    const std::string stored = GetParam();
    Station s(settingsWithLanguage(stored));
    bool started_before_the_notice = false;
    // Runs while the notice is up, so it records whether the port was already open and homing
    // already in its first run at that moment.
    s.dialogs.while_message = [&] {
        started_before_the_notice =
            s.serial.isOpen() && s.form.state().fase == HomingPhase::FirstRun;
    };
    s.form.FormCreate();
    // The notice is waited for, as start-up goes on before it appears.
    ASSERT_TRUE(waitFor([&] { return !s.dialogs.shown.empty(); }));
    EXPECT_TRUE(started_before_the_notice) << "the notice did not hold start-up back";
    ASSERT_EQ(s.dialogs.shown.size(), 1u);
    EXPECT_EQ(s.dialogs.shown[0].kind, MessageKind::Information);
    EXPECT_NE(s.dialogs.shown[0].text.find("uses English"), std::string::npos);
    EXPECT_EQ(s.caption("Label4"), "Initializing....");
    EXPECT_TRUE(s.serial.isOpen()) << "start-up went on to the port";
    EXPECT_EQ(s.form.state().fase, HomingPhase::FirstRun) << "and to homing";

    // The signage click rewrites the settings file, yet the unknown word stays on its line;
    // choosing Chinese replaces it, and no second notice follows.
    s.form.focusScale().Signagelookingtowardscamera1Click();
    EXPECT_NE(s.station.read("Korvane.ini").find("\r\n" + stored + "\r\n"), std::string::npos)
        << "the stored line stays until a language is chosen";
    s.form.information().Chinese1Click();
    EXPECT_NE(s.station.read("Korvane.ini").find("\r\nChinese\r\n"), std::string::npos);
    EXPECT_EQ(s.dialogs.shown.size(), 1u);
}

// A trailing space and a lone tab are unknown words too, since names are not trimmed.
INSTANTIATE_TEST_SUITE_P(Cases, UnknownLanguage, ::testing::Values("Klingon", "English ", "\t"));

// Spanish changes only some captions: Label4 gets a Spanish text while Label1 and the messages
// stay English, and no notice is shown.
TEST(Languages, SpanishGivesEnglishMessagesAndItsOwnInitialisingCaption) {
    Station s(settingsWithLanguage("spanish"));
    s.form.FormCreate();
    EXPECT_TRUE(s.dialogs.shown.empty());
    EXPECT_EQ(s.caption("Label4"), "Inicialización ....");
    EXPECT_EQ(s.caption("Label1"), "Korvane lineair collimator");
    EXPECT_EQ(s.form.translator().GetTextOrDefault("IDS_208"), "Go to infinity position?");
}

// MenuItem1 keeps its design caption until a switch. The popup reached from Label2's custom
// context menu offers English and 中文. Switching to Chinese changes captions, directions, message
// texts and the focus scale's words together and stores Chinese; N185Xdesqueeze1 has no Chinese
// text and keeps English, and the title stays Korvane. Switching back restores each checked
// caption and stores English.
TEST(Languages, SwitchingChangesEveryCaptionAtOnceAndIsStored) {
    Station s;
    s.form.FormCreate();
    EXPECT_EQ(s.caption("MenuItem1"), "1.3 X de-squeeze") << "design caption until a switch";
    const auto* menu = s.form.findChild<QMenu*>(QStringLiteral("PopupMenu1"));
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[0]->text(), "English");
    EXPECT_EQ(menu->actions()[1]->text(), "中文");
    EXPECT_EQ(s.form.findChild<QWidget*>(QStringLiteral("Label2"))->contextMenuPolicy(),
              Qt::CustomContextMenu);

    EXPECT_EQ(s.form.focusScale().focusScaleWords().bf_offset, "BF offset");

    s.form.information().Chinese1Click();
    EXPECT_EQ(s.form.focusScale().focusScaleWords().bf_offset, "BF 抵消")
        << "the scales' words follow the switch";
    EXPECT_EQ(s.caption("Label1"), "Korvane 线性准直器");
    EXPECT_EQ(s.caption("Label4"), "初始化系统.....");
    EXPECT_EQ(s.caption("MenuItem1"), "1.3×变形去挤");
    EXPECT_EQ(s.caption("N185Xdesqueeze1"), "1.85 X de-squeeze") << "no Chinese text: English";
    EXPECT_EQ(s.caption("RadioGroup1"), "德挤压式");
    EXPECT_EQ(s.directions(), (QStringList{"横", "垂直"}));
    EXPECT_EQ(s.caption("Signagelookingfromcamera1"), "从相机看");
    EXPECT_EQ(s.form.windowTitle(), "Korvane");
    EXPECT_EQ(s.form.translator().GetTextOrDefault("IDS_208"), "去无穷大位置？");
    EXPECT_NE(s.station.read("Korvane.ini").find("\r\nChinese\r\n"), std::string::npos);

    s.form.information().English1Click();
    EXPECT_EQ(s.form.focusScale().focusScaleWords().bf_offset, "BF offset");
    EXPECT_EQ(s.caption("MenuItem1"), "1.3 X de-squeeze");
    EXPECT_EQ(s.caption("Label4"), "Initializing....");
    EXPECT_EQ(s.directions(), (QStringList{"Horizontal", "Vertical"}));
    EXPECT_NE(s.station.read("Korvane.ini").find("\r\nEnglish\r\n"), std::string::npos);
}

TEST(Languages, ChineseFromTheSettingsFileAppliesAtStartUp) {
    Station s(settingsWithLanguage("Chinese"));
    s.form.FormCreate();
    EXPECT_EQ(s.caption("Label4"), "初始化系统.....");
    EXPECT_EQ(s.caption("SpeedButton41"), "Feet") << "IDS_94 has no Chinese text";
}

// Each signage choice checks its own action and unchecks the other; after choosing towards the
// camera the stored file ends with 1 and 1.
TEST(ShimSignage, TheChoiceIsCheckedAndStored) {
    Station s;
    s.form.FormCreate();
    s.form.focusScale().Signagelookingtowardscamera1Click();
    EXPECT_EQ(s.form.state().SetupSettings.ShimSignage, 1);
    EXPECT_TRUE(
        s.form.findChild<QAction*>(QStringLiteral("Signagelookingtowardscamera1"))->isChecked());
    EXPECT_FALSE(
        s.form.findChild<QAction*>(QStringLiteral("Signagelookingfromcamera1"))->isChecked());
    const std::string stored = s.station.read("Korvane.ini");
    EXPECT_EQ(stored.substr(stored.size() - 8), "\r\n1\r\n1\r\n") << "line 19 holds the signage";
    s.form.focusScale().Signagelookingfromcamera1Click();
    EXPECT_EQ(s.form.state().SetupSettings.ShimSignage, 0);
    EXPECT_TRUE(
        s.form.findChild<QAction*>(QStringLiteral("Signagelookingfromcamera1"))->isChecked());
}

} // namespace
} // namespace korvane
