/*
 * Drives the focal keypad (TFocalInputForm) and the serial-number keypad (TStoreRecallInputForm)
 * by clicking their buttons by object name, with every hook replaced by a lambda that logs a
 * HookCall. Each test builds a bench that owns the state, the hooks and the call log, builds the
 * form over it, calls FormShow with a mode, shows the dialog and presses a key string through
 * press(). The logged calls, the state read by closedState and the edit texts are then compared
 * with the case. Further tests check captions per mode, when the store keys are enabled, and where
 * each key sits.
 */
#include "app/keypad_forms.h"

#include "actuator/position_math.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <vector>

namespace korvane {
namespace {

// One call of a hook, with its number or message.
struct HookCall {
    // Number and text default to 0 and empty, so a call can be written as {name, value} or {name,
    // 0, message}.
    HookCall(std::string hook_name, double number = 0, std::string text = {})
        : hook(std::move(hook_name)), value(number), message(std::move(text)) {}
    std::string hook;
    double value;
    std::string message;
    // Defaulted equality compares the double exactly, so values such as 35.6 must come out of the
    // form bit for bit; the feet case builds its expectation with FeetToMeter for the same reason.
    bool operator==(const HookCall&) const = default;
    // Lets googletest print a call as hook(value, "message") when a vector comparison fails.
    friend void PrintTo(const HookCall& c, std::ostream* os) {
        *os << c.hook << "(" << c.value << ", \"" << c.message << "\")";
    }
};

enum class Closed { No, Accepted, Rejected };

// A visible dialog counts as open whatever its result; once hidden, QDialog::result tells accepted
// from rejected. A dialog that was never shown also reads as hidden, which is why the tests call
// show() before pressing keys.
Closed closedState(const QDialog& dialog) {
    if (dialog.isVisible()) {
        return Closed::No;
    }
    return dialog.result() == QDialog::Accepted ? Closed::Accepted : Closed::Rejected;
}

// Keys as typed: digits, '.' point (inch) key, 'c' "CE", '<' back, '=' confirm, 'S' "Store",
// 'R' "Recall", 'H' "Service record".
void press(QDialog& dialog, const std::string& keys) {
    // Object names of the keypad buttons. map::at throws std::out_of_range for a character not
    // listed, which fails the test.
    static const std::map<char, const char*> names{
        {'0', "BitBtn13"},     {'1', "BitBtn10"}, {'2', "BitBtn9"},  {'3', "BitBtn8"},
        {'4', "BitBtn11"},     {'5', "BitBtn6"},  {'6', "BitBtn4"},  {'7', "BitBtn1"},
        {'8', "BitBtn2"},      {'9', "BitBtn3"},  {'.', "BitBtn5"},  {'c', "BitBtn14"},
        {'<', "BitBtn15"},     {'=', "BitBtn7"},  {'S', "BitBtn12"}, {'R', "BitBtn16"},
        {'H', "HistoryButton"}};
    for (const char key : keys) {
        auto* button = dialog.findChild<QPushButton*>(QString::fromLatin1(names.at(key)));
        // ASSERT_NE inside a void helper returns only from press, so the remaining keys are
        // skipped but the calling test still runs its checks.
        ASSERT_NE(button, nullptr) << key;
        // click() on a disabled button does nothing, which the serial cases rely on when nothing
        // has been typed.
        button->click();
    }
}

QString text(const QDialog& dialog, const char* name) {
    return dialog.findChild<QLineEdit*>(QString::fromLatin1(name))->text();
}

struct FocalDialog {
    // Starts from a 50 mm focal length and a focus distance shown as "2.35" in metres (2345.678 /
    // 1000, rounded to two decimals) or as 3 ft 5 in in feet. The lambdas capture this, so a bench
    // must stay where it was built: a copy's hooks would still log into the original's calls.
    explicit FocalDialog(char16_t meter_feet, DistanceReach reach = DistanceReach::Reachable) {
        state.SetupSettings.MeterFeet = meter_feet;
        state.Meting.FocalLenght = 50.0;
        state.Meting.FocalDistance = meter_feet == u'M' ? 2345.678 : 1041.4; // 3 ft 5 in
        // Logs the requested distance in metres and answers with the reach the case chose, so a
        // case can force TooLong or TooShort without real limits.
        hooks.eind_afslag = [this, reach](double distance_m) {
            calls.push_back({"eind_afslag", distance_m});
            return reach;
        };
        // Puts the key into the text, so a test sees which message the form asked for, such as
        // IDS_206 for too long.
        hooks.message_text = [](const std::string& key) { return "text of " + key; };
        hooks.store_focal_length = [this](double mm) { calls.push_back({"store", mm}); };
        hooks.move_to_distance = [this](double m) { calls.push_back({"move", m}); };
        hooks.show_error = [this](const std::string& message) {
            calls.push_back({"show_error", 0, message});
        };
    }
    KorvaneState state;
    std::vector<HookCall> calls;
    FocalInputHooks hooks;
};

struct FocalCase {
    const char* name;
    FocalInputKind kind;
    char16_t meter_feet;
    DistanceReach reach;
    std::string keys;
    // Expected hook calls in order; an empty vector means no hook may be called.
    std::vector<HookCall> calls;
    Closed closed;
    std::string edit1; // afterwards
    friend void PrintTo(const FocalCase& c, std::ostream* os) { *os << c.name; }
};

class FocalKeys : public ::testing::TestWithParam<FocalCase> {};

TEST_P(FocalKeys, DriveTheHooks) {
    const FocalCase& c = GetParam();
    FocalDialog bench(c.meter_feet, c.reach);
    TFocalInputForm form(bench.state, bench.hooks);
    form.FormShow(c.kind);
    form.show();
    press(form, c.keys);
    EXPECT_EQ(bench.calls, c.calls);
    EXPECT_EQ(closedState(form), c.closed);
    EXPECT_EQ(text(form, "Edit1").toStdString(), c.edit1);
}

// Traces: "35.67=" stores 35.6, so the value is cut to one decimal rather than rounded to 35.7,
// while Edit1 keeps the typed text. "=" with nothing typed, or back, rejects; zero and a lone
// point keep the dialog open. An unreachable distance puts the opening "2.35" back. In feet mode
// the typed 12 and the 5 inches left in Edit1 from 3 ft 5 in reach the hooks as FeetToMeter(12,
// 5).
INSTANTIATE_TEST_SUITE_P(
    Cases, FocalKeys,
    ::testing::Values(FocalCase{"FocalLengthStored",
                                FocalInputKind::FocalLength,
                                u'M',
                                DistanceReach::Reachable,
                                "35.67=",
                                {{"store", 35.6}},
                                Closed::Accepted,
                                "35.67"},
                      FocalCase{"ZeroStaysOpen",
                                FocalInputKind::FocalLength,
                                u'M',
                                DistanceReach::Reachable,
                                "0=",
                                {},
                                Closed::No,
                                "0"},
                      FocalCase{"ConfirmAtOnceChangesNothing",
                                FocalInputKind::FocalLength,
                                u'M',
                                DistanceReach::Reachable,
                                "=",
                                {},
                                Closed::Rejected,
                                "50.0"},
                      FocalCase{"BackChangesNothing",
                                FocalInputKind::FocusDistance,
                                u'M',
                                DistanceReach::Reachable,
                                "12<",
                                {},
                                Closed::Rejected,
                                "12"},
                      FocalCase{"NotANumberShown",
                                FocalInputKind::FocalLength,
                                u'M',
                                DistanceReach::Reachable,
                                ".=",
                                {{"show_error", 0, "\".\" is not a number."}},
                                Closed::No,
                                "."},
                      FocalCase{"DistanceMoved",
                                FocalInputKind::FocusDistance,
                                u'M',
                                DistanceReach::Reachable,
                                "1.5=",
                                {{"eind_afslag", 1.5}, {"move", 1.5}},
                                Closed::Accepted,
                                "1.5"},
                      // The keypad names the side the distance is out of reach on, and shows the
                      // current distance again.
                      FocalCase{"DistanceTooLong",
                                FocalInputKind::FocusDistance,
                                u'M',
                                DistanceReach::TooLong,
                                "9.5=",
                                {{"eind_afslag", 9.5}, {"show_error", 0, "text of IDS_206"}},
                                Closed::No,
                                "2.35"},
                      FocalCase{"DistanceTooShort",
                                FocalInputKind::FocusDistance,
                                u'M',
                                DistanceReach::TooShort,
                                "0.1=",
                                {{"eind_afslag", 0.1}, {"show_error", 0, "text of IDS_205"}},
                                Closed::No,
                                "2.35"},
                      FocalCase{"FeetMoved",
                                FocalInputKind::FocusDistance,
                                u'F',
                                DistanceReach::Reachable,
                                "12=",
                                {{"eind_afslag", FeetToMeter(12, 5)}, {"move", FeetToMeter(12, 5)}},
                                Closed::Accepted,
                                "5"}),
    [](const auto& info) { return std::string(info.param.name); });

// The throwing hook logs nothing itself, so the only call is show_error with the exception's
// what() text, and the dialog is not accepted.
TEST(FocalInputForm, AFailingStoreIsShownAndTheDialogStaysOpen) {
    FocalDialog bench(u'M');
    bench.hooks.store_focal_length = [](double) { throw std::runtime_error("disk full"); };
    TFocalInputForm form(bench.state, bench.hooks);
    form.FormShow(FocalInputKind::FocalLength);
    form.show();
    press(form, "85=");
    EXPECT_EQ(bench.calls, (std::vector<HookCall>{{"show_error", 0, "disk full"}}));
    EXPECT_EQ(closedState(form), Closed::No);
}

struct ModeLook {
    FocalInputKind kind;
    char16_t meter_feet;
    const char* title;
    const char* quantity; // Label1
    const char* unit;     // Label2
    const char* point;    // the point key's caption
    bool feet_field;      // Edit2 and Label3 shown
    QRect edit1;
    const char* shown; // Edit1 on opening
};

// One dialog shown in turn in every mode, as the program reuses it.
TEST(FocalInputForm, EachShowSetsCaptionsAndFieldsForItsMode) {
    // The last row repeats the first after a metre row, so the feet field must reappear and Edit1
    // return to its narrow place after being hidden and widened. In feet mode Edit1 shows "8", the
    // inches of 2.345678 m (92.35 in, 7 ft 8).
    const ModeLook looks[] = {
        {FocalInputKind::FocusDistance, u'F', "Set focus-distance", "Focus distance", "\"", "\"",
         true, QRect(150, 10, 25, 21), "8"},
        {FocalInputKind::FocalLength, u'F', "Set Focal Length", "Focal Length", "mm", ".", false,
         QRect(120, 10, 40, 21), "50.0"},
        {FocalInputKind::FocusDistance, u'M', "Set focus-distance", "Focus distance", "M", ".",
         false, QRect(120, 10, 40, 21), "2.35"},
        {FocalInputKind::FocusDistance, u'F', "Set focus-distance", "Focus distance", "\"", "\"",
         true, QRect(150, 10, 25, 21), "8"},
    };
    FocalDialog bench(u'M');
    TFocalInputForm form(bench.state, bench.hooks);
    for (const ModeLook& look : looks) {
        SCOPED_TRACE(look.title + std::string(look.feet_field ? " in feet" : ""));
        // The unit is changed on the shared state between shows; FormShow reads it each time.
        bench.state.SetupSettings.MeterFeet = look.meter_feet;
        form.FormShow(look.kind);
        form.show();
        EXPECT_EQ(form.windowTitle(), QString::fromLatin1(look.title));
        EXPECT_EQ(form.findChild<QLabel*>("Label1")->text(), QString::fromLatin1(look.quantity));
        EXPECT_EQ(form.findChild<QLabel*>("Label2")->text(), QString::fromLatin1(look.unit));
        EXPECT_EQ(form.findChild<QPushButton*>("BitBtn5")->text(), QString::fromLatin1(look.point));
        EXPECT_EQ(form.findChild<QLineEdit*>("Edit2")->isVisible(), look.feet_field);
        EXPECT_EQ(form.findChild<QLabel*>("Label3")->isVisible(), look.feet_field);
        EXPECT_EQ(form.findChild<QLineEdit*>("Edit1")->geometry(), look.edit1);
        EXPECT_EQ(text(form, "Edit1"), QString::fromLatin1(look.shown));
        // Typing leaves text in the edits, so the next FormShow must replace it with the opening
        // value checked above.
        press(form, "12.");
        form.hide();
    }
}

struct StoreRecallBench {
    StoreRecallBench() {
        hooks.store = [this](std::int32_t serial) { calls.push_back({"store", double(serial)}); };
        hooks.recall = [this](std::int32_t serial) { calls.push_back({"recall", double(serial)}); };
        hooks.history = [this](std::int32_t serial) {
            calls.push_back({"history", double(serial)});
        };
        hooks.show_error = [this](const std::string& message) {
            calls.push_back({"show_error", 0, message});
        };
    }
    std::vector<HookCall> calls;
    StoreRecallHooks hooks;
};

struct SerialCase {
    const char* name;
    std::string keys;
    std::vector<HookCall> calls;
    Closed closed;
    friend void PrintTo(const SerialCase& c, std::ostream* os) { *os << c.name; }
};

class SerialKeys : public ::testing::TestWithParam<SerialCase> {};

TEST_P(SerialKeys, DriveTheHooks) {
    const SerialCase& c = GetParam();
    StoreRecallBench bench;
    TStoreRecallInputForm form(bench.hooks);
    form.FormShow(35.6);
    form.show();
    press(form, c.keys);
    EXPECT_EQ(bench.calls, c.calls);
    EXPECT_EQ(closedState(form), c.closed);
}

// 2147483647 is the largest std::int32_t, the serial type the hooks take.
const std::string too_long =
    "The serial number is too long: the largest is " + std::to_string(2147483647) + ".";

// Leading zeros are dropped ("007" stores 7), 2147483647 is accepted and one more is refused with
// too_long, as are twenty digits. With nothing typed, or after CE, the store, recall and history
// buttons are disabled, so their clicks do nothing and the dialog stays open; back rejects it.
INSTANTIATE_TEST_SUITE_P(
    Cases, SerialKeys,
    ::testing::Values(
        SerialCase{"LeadingZerosDropped", "007S", {{"store", 7}}, Closed::Accepted},
        SerialCase{"Recall", "12R", {{"recall", 12}}, Closed::Accepted},
        SerialCase{"ServiceRecord", "047H", {{"history", 47}}, Closed::Accepted},
        SerialCase{"LargestSerial", "2147483647R", {{"recall", 2147483647}}, Closed::Accepted},
        SerialCase{"OneTooLarge", "2147483648S", {{"show_error", 0, too_long}}, Closed::No},
        SerialCase{
            "FarTooLong", "99999999999999999999R", {{"show_error", 0, too_long}}, Closed::No},
        SerialCase{"NothingTyped", "SRH", {}, Closed::No},
        SerialCase{"ClearedBeforeStore", "12cS", {}, Closed::No},
        SerialCase{"Back", "12<", {}, Closed::Rejected}),
    [](const auto& info) { return std::string(info.param.name); });

// The form is never shown here; enabling follows typing alone. A lone "0" enables the buttons, so
// any digit counts, and a second FormShow clears Edit1 and disables them again.
TEST(StoreRecallInputForm, StoreAndRecallEnabledOnlyWithDigitsTyped) {
    StoreRecallBench bench;
    TStoreRecallInputForm form(bench.hooks);
    auto* store = form.findChild<QPushButton*>("BitBtn12");
    auto* recall = form.findChild<QPushButton*>("BitBtn16");
    auto* history = form.findChild<QPushButton*>("HistoryButton");
    const struct {
        std::string keys;
        bool enabled;
    } steps[] = {{"", false}, {"4", true}, {"2", true}, {"c", false}, {"0", true}};
    form.FormShow(50.0);
    for (const auto& step : steps) {
        press(form, step.keys);
        EXPECT_EQ(store->isEnabled(), step.enabled) << "after '" << step.keys << "'";
        EXPECT_EQ(recall->isEnabled(), step.enabled) << "after '" << step.keys << "'";
        EXPECT_EQ(history->isEnabled(), step.enabled) << "after '" << step.keys << "'";
    }
    form.FormShow(50.0);
    EXPECT_FALSE(store->isEnabled()) << "a new show starts with nothing typed";
    EXPECT_EQ(text(form, "Edit1"), QString());
}

TEST(StoreRecallInputForm, ShowsTypedDigitsAndTheFocalLength) {
    StoreRecallBench bench;
    TStoreRecallInputForm form(bench.hooks);
    // 35.64 is shown as "35.6 mm", and Edit1 keeps the leading zero the stored serial drops.
    form.FormShow(35.64);
    press(form, "0471");
    EXPECT_EQ(text(form, "Edit1"), QStringLiteral("0471"));
    EXPECT_EQ(text(form, "Edit2"), QStringLiteral("35.6 mm"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Store- recall previous"));
}

TEST(StoreRecallInputForm, AFailingRecallIsShownAndTheDialogStaysOpen) {
    StoreRecallBench bench;
    // As with the focal form, the exception text reaches show_error and the dialog stays open.
    bench.hooks.recall = [](std::int32_t) { throw std::runtime_error("file unreadable"); };
    TStoreRecallInputForm form(bench.hooks);
    form.FormShow(50.0);
    form.show();
    press(form, "5R");
    EXPECT_EQ(bench.calls, (std::vector<HookCall>{{"show_error", 0, "file unreadable"}}));
    EXPECT_EQ(closedState(form), Closed::No);
}

struct Placement {
    const char* name;
    QRect in_dialog;
};

// Where a control sits in the dialog's client area.
QRect placement(const QDialog& dialog, const char* name) {
    // mapTo carries the widget's origin through any parents in between, so controls inside frames
    // are compared at their place in the whole client area.
    const auto* widget = dialog.findChild<QWidget*>(QString::fromLatin1(name));
    return QRect(widget->mapTo(&dialog, QPoint(0, 0)), widget->size());
}

// Both dialogs are 193 wide; the serial pad's keys sit 55 pixels lower (BitBtn1 at y 44 versus 99,
// BitBtn15 at 91 versus 146). In the focal pad confirm spans two rows (88 high) and zero two
// columns; in the serial pad zero spans 135 and Store and Recall sit below it.
TEST(KeypadForms, ClientSizesAndKeyPlaces) {
    FocalDialog focal_bench(u'M');
    TFocalInputForm focal(focal_bench.state, focal_bench.hooks);
    StoreRecallBench serial_bench;
    TStoreRecallInputForm serial(serial_bench.hooks);
    EXPECT_EQ(focal.size(), QSize(193, 233));
    EXPECT_EQ(serial.size(), QSize(193, 373));
    for (const Placement& p :
         {Placement{"BitBtn1", {4, 44, 41, 41}}, Placement{"BitBtn14", {145, 44, 41, 41}},
          Placement{"BitBtn15", {145, 91, 41, 41}}, Placement{"BitBtn8", {98, 138, 41, 41}},
          Placement{"BitBtn7", {145, 138, 40, 88}}, Placement{"BitBtn13", {4, 185, 88, 41}},
          Placement{"BitBtn5", {98, 185, 41, 41}}, Placement{"Edit2", {86, 10, 42, 21}}}) {
        EXPECT_EQ(placement(focal, p.name), p.in_dialog) << "focal " << p.name;
    }
    for (const Placement& p :
         {Placement{"BitBtn1", {4, 99, 41, 41}}, Placement{"BitBtn15", {145, 146, 41, 41}},
          Placement{"BitBtn13", {4, 240, 135, 41}}, Placement{"BitBtn12", {4, 293, 88, 33}},
          Placement{"BitBtn16", {98, 293, 88, 34}}, Placement{"MakeModelEdit", {8, 66, 177, 23}}}) {
        EXPECT_EQ(placement(serial, p.name), p.in_dialog) << "serial " << p.name;
    }
}

} // namespace
} // namespace korvane
