/*
 * Checks the main window's tool-tips and short captions on a started form. Each view case starts a
 * StartedWindow and presses its buttons or triggers its short-cuts. It then gathers the visible
 * controls with VisibleControls and checks each for an English tip, for Han characters after
 * Chinese1Click, and for its English tip again after English1Click. A second test maps each
 * ToolTipRows row to widgets through ControlsOfRow and compares both texts. A third measures the
 * capital height each short caption gets from its PictureButton layout, in either language.
 */
#include "app/paint_box.h"
#include "app/picture_button.h"
#include "app/translation_table.h"
#include "platform/bar_indicator.h"
#include "tests/app/window_under_test.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace korvane {
namespace {

// The window after start-up, its devices as a case sets them.
struct StartedWindow : WindowUnderTest {
    // The default empty function leaves the devices as start-up set them.
    explicit StartedWindow(const std::function<void(KorvaneState&)>& devices = {}) {
        // The serial port name is set before FormCreate so that start-up finds a port to open.
        serial.names = {"COM3"};
        form.FormCreate();
        // A present camera and a cleared actuator error are the start-up defaults for every case.
        state().IOWaarden.CameraPresent = true;
        state().ErrorArray[ActuatorErrorSlot] = 0;
        // The case's devices run last, so they can undo the defaults above: the Error view sets
        // CameraPresent back to false.
        if (devices) {
            devices(state());
        }
    }
};

// Spin boxes, item views and combo boxes count here by their inner parts too, which ControlOf then
// maps back to the whole control.
bool IsControlKind(const QWidget* widget) {
    return qobject_cast<const QAbstractButton*>(widget) != nullptr ||
           qobject_cast<const QLineEdit*>(widget) != nullptr ||
           qobject_cast<const QTextEdit*>(widget) != nullptr ||
           dynamic_cast<const BarIndicator*>(widget) != nullptr ||
           dynamic_cast<const PaintBox*>(widget) != nullptr ||
           qobject_cast<const QProgressBar*>(widget) != nullptr ||
           qobject_cast<const QAbstractSpinBox*>(widget) != nullptr ||
           qobject_cast<const QAbstractItemView*>(widget) != nullptr ||
           qobject_cast<const QComboBox*>(widget) != nullptr;
}

// The control a widget is part of: the line edit of a spin box, the header of a table, are the
// spin box and the table to the technician.
QWidget* ControlOf(QWidget* widget) {
    // If no ancestor is a spin box, item view or combo box, the widget is its own control.
    QWidget* control = widget;
    // The walk does not stop at the first match, so the outermost such ancestor wins: an editor in
    // a combo box that sits inside a table counts as the table.
    for (QWidget* parent = widget->parentWidget(); parent != nullptr;
         parent = parent->parentWidget()) {
        if (qobject_cast<QAbstractSpinBox*>(parent) != nullptr ||
            qobject_cast<QAbstractItemView*>(parent) != nullptr ||
            qobject_cast<QComboBox*>(parent) != nullptr) {
            control = parent;
        }
    }
    return control;
}

// What a technician can press or read in the window as it stands (the pictures answer a press
// too), without its dialogs.
std::vector<QWidget*> VisibleControls(QWidget& window) {
    // A set, because a spin box and its line edit both map to the same control and must be counted
    // once; the result comes out in pointer order.
    std::set<QWidget*> controls;
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        // Widgets of a dialog have another window() and are left out; isVisibleTo judges
        // visibility against the form, so the form need not be shown on screen.
        if (widget->window() == &window && widget->isVisibleTo(&window) && IsControlKind(widget)) {
            controls.insert(ControlOf(widget));
        }
    }
    return {controls.begin(), controls.end()};
}

std::string NameOf(const QWidget* control) {
    // A control without an object name is named by its parent and its caption, as
    // "RadioGroup1/Vertical", or by its class name if it is not a button; such a control must have
    // a parent.
    if (!control->objectName().isEmpty()) {
        return control->objectName().toStdString();
    }
    const auto* button = qobject_cast<const QAbstractButton*>(control);
    return control->parentWidget()->objectName().toStdString() + "/" +
           (button != nullptr ? button->text().toStdString() : control->metaObject()->className());
}

// True as soon as one character is in the Han script, so a tip that is mostly English still
// passes.
bool HasChinese(const QString& text) {
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.script() == QChar::Script_Han; });
}

// Buttons that look alike, by caption, must say different things.
void ExpectCaptionTwinsToDiffer(const std::vector<QWidget*>& controls) {
    // Maps each trimmed caption to its tips, and each tip to the name of the first button that
    // showed it.
    std::map<QString, std::map<QString, std::string>> tips_by_caption;
    for (const QWidget* control : controls) {
        const auto* button = qobject_cast<const QAbstractButton*>(control);
        // Buttons without a caption are told apart by their pictures, not their words, and are
        // skipped.
        if (button == nullptr || button->text().trimmed().isEmpty()) {
            continue;
        }
        auto& tips = tips_by_caption[button->text().trimmed()];
        // emplace fails when the same caption already has this tip, and then `twin` points at the
        // earlier button, which the message names.
        const auto [twin, unique] = tips.emplace(button->toolTip(), NameOf(button));
        EXPECT_TRUE(unique) << NameOf(button) << " and " << twin->second << " are both \""
                            << button->text().toStdString() << "\" and both say \""
                            << button->toolTip().toStdString() << "\"";
    }
}

// A view of the window: the devices, then the buttons pressed (or short-cuts triggered) in turn;
// `shown` are controls the view must show, so that a view that failed to open is noticed.
struct ViewCase {
    // Used as the test's name and printed by PrintTo.
    const char* name;
    // Object names of QActions or QPushButtons, taken in order.
    std::vector<const char*> presses;
    // Names as NameOf gives them, so a caption-named button is written "group/caption".
    std::vector<const char*> shown;
    std::function<void(KorvaneState&)> devices = {};
};

// Lets gtest print a failing case by its name instead of its bytes.
void PrintTo(const ViewCase& view, std::ostream* out) {
    *out << view.name;
}

class ToolTipsOfView : public ::testing::TestWithParam<ViewCase> {};

TEST_P(ToolTipsOfView, EveryControlSaysWhatItDoesInEitherLanguage) {
    const ViewCase& view = GetParam();
    StartedWindow window(view.devices);
    for (const char* name : view.presses) {
        const QString object_name = QString::fromLatin1(name);
        // A short-cut is looked up first, so a name that is both an action and a button is
        // triggered, not clicked.
        if (auto* shortcut = window.form.findChild<QAction*>(object_name)) {
            shortcut->trigger();
            continue;
        }
        auto* button = window.form.findChild<QPushButton*>(object_name);
        ASSERT_NE(button, nullptr) << name;
        // A hidden button could still be clicked in code, so the view it opens would not match
        // what a technician can reach.
        ASSERT_TRUE(button->isVisibleTo(&window.form)) << name << " cannot be pressed";
        button->click();
    }
    // Controls are gathered once, after all presses, and the same list is used in both languages.
    const std::vector<QWidget*> controls = VisibleControls(window.form);
    std::set<std::string> names;
    for (const QWidget* control : controls) {
        names.insert(NameOf(control));
    }
    for (const char* name : view.shown) {
        EXPECT_TRUE(names.count(name)) << name << " is not shown";
    }

    // The English tips are kept so that the switch back can be compared against them.
    std::map<const QWidget*, QString> english;
    for (const QWidget* control : controls) {
        english[control] = control->toolTip();
        EXPECT_FALSE(control->toolTip().trimmed().isEmpty()) << NameOf(control) << " has no tip";
    }
    ExpectCaptionTwinsToDiffer(controls);

    // Switching the language must also retranslate the tips of controls that were already visible,
    // so the same list is checked again.
    window.form.information().Chinese1Click();
    for (const QWidget* control : controls) {
        EXPECT_TRUE(HasChinese(control->toolTip()))
            << NameOf(control) << ": " << control->toolTip().toStdString();
    }
    // Two tips can differ in English yet share one Chinese text, so the twins are checked again.
    ExpectCaptionTwinsToDiffer(controls);

    // Switching back must restore every English tip exactly, not leave a Chinese one or an empty
    // one.
    window.form.information().English1Click();
    for (const QWidget* control : controls) {
        EXPECT_EQ(control->toolTip(), english[control]) << NameOf(control);
    }
}

// The Error and CameraTools views press the same button; only the camera's absence in the Error
// case makes the difference.
INSTANTIATE_TEST_SUITE_P(
    EveryView, ToolTipsOfView,
    ::testing::Values(
        ViewCase{"MainTools",
                 {},
                 {"SpeedButton17", "SpeedButton2", "SpeedButton12", "Image1", "PaintBox1", "Edit4",
                  "Edit6", "RichEdit1", "PaintBox2", "PaintBox3", "SpeedButton27", "BitBtn3"}},
        ViewCase{"GraphTools",
                 {"SpeedButton4"},
                 {"SpeedButton36", "ProgBar4", "SpeedButton37", "SpeedButton13", "BitBtn56"}},
        ViewCase{"MeasureTools", {"SpeedButton2"}, {"SpeedButton21", "ProgBar1", "BitBtn51"}},
        ViewCase{"ShutDown", {"SpeedButton22"}, {"SpeedButton24", "SpeedButton23"}},
        ViewCase{"Information", {"SpeedButton19"}, {"SpeedButton26", "Button1"}},
        ViewCase{"Error",
                 {"SpeedButton7"},
                 {"SpeedButton28"},
                 [](KorvaneState& state) { state.IOWaarden.CameraPresent = false; }},
        ViewCase{"CameraTools",
                 {"SpeedButton7"},
                 {"SpeedButton35", "ProgBar3", "SpeedButton31", "Button6", "RadioGroup1/Vertical"}},
        ViewCase{
            "FocusMenu",
            {"SpeedButton8"},
            {"SpeedButton46", "SpeedButton11", "SpeedButton16", "BitBtn53", "AutoFocusButton"}},
        ViewCase{"Presets",
                 {"SpeedButton8", "SpeedButton46"},
                 {"BitBtn13", "BitBtn14", "BitBtn43", "BitBtn44", "ScaleCheckButton"}},
        ViewCase{"PresetsInServiceMode",
                 {"Service1", "SpeedButton8", "SpeedButton46"},
                 {"CheckBox1", "Edit3"}},
        ViewCase{"InformationInServiceMode",
                 {"Service1", "SpeedButton19"},
                 {"ComboBox1", "cbVideoInputDevice"}},
        ViewCase{"ZoomTracking",
                 {"SpeedButton12"},
                 {"SpeedButton3", "Edit8", "Edit9", "Edit11", "SpeedButton55", "SpeedButton43"}},
        ViewCase{"ZoomTrackView",
                 {"SpeedButton12", "SpeedButton43"},
                 {"StringGrid1", "PaintBox4"},
                 [](KorvaneState& state) { state.ZTNummer = 1; }},
        ViewCase{"FocusCurve",
                 {"SpeedButton8", "ThroughFocusButton"},
                 {"AutoFocusProgress", "ThroughFocusClear", "AutoFocusStop"}},
        ViewCase{"FocusScaleCheck",
                 {"SpeedButton8", "SpeedButton46", "ScaleCheckButton"},
                 {"ScaleCheckTable", "ScaleCheckTolerance", "ScaleCheckStart", "ScaleCheckStop"}},
        ViewCase{"FullScreen", {"SpeedButton30"}, {"BitBtn10", "ProgBar5", "ProgBar6"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The control a tool-tip row names: by object name, or an item of a control's list.
std::vector<QWidget*> ControlsOfRow(QWidget& window, const TranslationRow& row) {
    // A name of the form "group/index" picks the index-th radio button of that group box.
    const QString name = QString::fromLatin1(row.name);
    std::vector<QWidget*> controls;
    if (name.contains(QLatin1Char('/'))) {
        const auto* group = window.findChild<QGroupBox*>(name.section(QLatin1Char('/'), 0, 0));
        // QString::toInt gives 0 for text that is not a number, so such a row names the first
        // radio button.
        const int index = name.section(QLatin1Char('/'), 1, 1).toInt();
        // Out of range, or with no such group, the row names no control, and the test reports it.
        if (group != nullptr && index < group->findChildren<QRadioButton*>().size()) {
            controls.push_back(group->findChildren<QRadioButton*>()[index]);
        }
        return controls;
    }
    // Every widget of the form with the name counts, so a row may reach several widgets; widgets
    // inside dialogs are left out.
    for (QWidget* widget : window.findChildren<QWidget*>(name)) {
        if (widget->window() == &window) {
            controls.push_back(widget);
        }
    }
    return controls;
}

// Each row of the table is a case: it names a control of the window (no row outlives its
// control), once, and its texts reach the control in both languages.
TEST(ToolTipRows, NameAControlOfTheWindowThatShowsTheirTextInEitherLanguage) {
    // Default devices are used: the rows are checked against the form as start-up built it,
    // whatever views are open.
    StartedWindow window;
    std::set<std::string> names;
    for (const TranslationRow& row : ToolTipRows()) {
        // insert's second member is false for a name already seen, which is how a second row for
        // one control is caught.
        EXPECT_TRUE(names.insert(row.name).second) << row.name << " has two rows";
        EXPECT_NE(row.chinese, nullptr) << row.name;
        const std::vector<QWidget*> controls = ControlsOfRow(window.form, row);
        EXPECT_FALSE(controls.empty()) << row.name << " names no control of the window";
        for (const QWidget* control : controls) {
            EXPECT_EQ(control->toolTip(), QString::fromUtf8(row.english)) << row.name;
        }
    }
    // Only the rows' own controls are checked in Chinese; the checks that each row is unique and
    // names a control were made once above.
    window.form.information().Chinese1Click();
    for (const TranslationRow& row : ToolTipRows()) {
        for (const QWidget* control : ControlsOfRow(window.form, row)) {
            EXPECT_EQ(control->toolTip(), QString::fromUtf8(row.chinese)) << row.name;
        }
    }
}

// Short captions are read at arm's length: capitals at least 10 px high, where the window's
// 8 pt text has 8 px ones.
constexpr const char* ShortCaptionButtons[] = {
    "SpeedButton36", "SpeedButton46",      "SpeedButton11",   "SpeedButton41",    "BitBtn53",
    "BitBtn54",      "ThroughFocusButton", "AutoFocusButton", "ScaleCheckButton", "BitBtn56",
};

// The parameter only chooses whether Chinese1Click runs first; English is the start-up language.
class ShortCaptions : public ::testing::TestWithParam<Language> {};

TEST_P(ShortCaptions, AreSetLargeEnoughToReadFromTheBench) {
    StartedWindow window;
    if (GetParam() == Language::Chinese) {
        window.form.information().Chinese1Click();
    }
    for (const char* name : ShortCaptionButtons) {
        const auto* button = window.form.findChild<PictureButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        const CaptionLayout layout = button->captionLayout();
        // A caption that does not fit or wraps onto two lines has no single size to measure, so
        // the check for that button stops there.
        ASSERT_TRUE(layout.fits) << name;
        ASSERT_EQ(layout.lines.size(), 1) << name;
        // The button's own font, at the point size and stretch its layout chose, is the font the
        // caption is drawn with.
        QFont set = button->font();
        set.setPointSize(layout.point_size);
        set.setStretch(layout.stretch);
        // Example: at the window's 8 pt the capitals are 8 px, so the layout must pick a larger
        // size for the caption to pass.
        EXPECT_GE(QFontMetrics(set).capHeight(), 10)
            << name << " \"" << button->text().toStdString() << "\" at " << layout.point_size
            << " pt";
    }
}

INSTANTIATE_TEST_SUITE_P(EitherLanguage, ShortCaptions,
                         ::testing::Values(Language::English, Language::Chinese),
                         [](const auto& info) {
                             // These names become part of each test's name.
                             return info.param == Language::Chinese ? "Chinese" : "English";
                         });

} // namespace
} // namespace korvane
