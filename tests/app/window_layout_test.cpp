/*
 * Checks that every screen of the main window a technician can reach, in English and in Chinese,
 * lays out with no control covering another, half hidden or cutting its text. Each ViewCase names
 * a state and the buttons pressed to reach it. LongestTexts builds a homed window full of the
 * widest figures, runs the case's setup hook, presses the buttons in order and then writes the
 * largest read-outs into the fields. LayoutFindings then inspects the form, and each finding
 * becomes one failure. A second suite spoils a screen that passes and requires the findings to
 * name that fault, which shows the check can fail.
 */
#include "app/focus_scale_area.h"
#include "display/zoom_track.h"
#include "tests/app/layout_findings.h"
#include "tests/app/window_under_test.h"

#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace korvane {
namespace {

// One state of the window as a technician reaches it: what is set up first, then the buttons
// pressed in turn.
struct ViewCase {
    // Forms the first part of the generated test name, so it may hold only letters and digits.
    const char* name;
    // Object names of push buttons, clicked in this order after the setup hook; each must exist
    // and be visible when its turn comes.
    std::vector<const char*> presses;
    // Runs after LongestTexts has filled the state and shown the window, and before the first
    // press; left empty, nothing extra is done.
    std::function<void(TMainform&)> before = {};
};

// Enters service mode through the same handler as its menu item, before any button of the case is
// pressed.
void serviceMode(TMainform& form) {
    form.Service1Click();
}
// Undoes the camera flag that LongestTexts sets, so the camera button of the ErrorScreen case
// leads to the error screen and not the camera tools.
void noCamera(TMainform& form) {
    form.state().IOWaarden.CameraPresent = false;
}

// The window at its longest texts: the longest focal length, a full zoom track of the longest
// figures, the largest read-outs.
struct LongestTexts : WindowUnderTest {
    // The order matters: homing first, then the state, one Timer4 tick, show, language, focus
    // axis, the case's hook, the presses and finally the field texts.
    explicit LongestTexts(const ViewCase& view, bool chinese) {
        startHomed();
        state().IOWaarden.CameraPresent = true;
        state().Meting.FocalLenght = 1200.0;
        // Every zoom-track slot gets the same widest record, so whichever point a screen shows has
        // the longest texts.
        for (ZoomTrackRecord& point : state().ZoomTrack) {
            point = {1200.0, -12.345};
        }
        // A full track, so the point number shown is the highest index, ZoomTrackPoints - 1.
        state().ZTNummer = ZoomTrackPoints;
        // Start-up has ended: its progress bar has gone from the main tools.
        state().EindsstandBereikt = true;
        state().IOWaarden.CameraActive = true;
        // One Timer4 tick is run by hand so that whatever it refreshes from the state is in place
        // before the window is shown.
        form.Timer4Timer();
        form.show();
        if (chinese) {
            form.information().Chinese1Click();
        }
        // The focus axis is drawn before any screen opens, so a screen that fails to cover it lets
        // it show through and is reported.
        form.focusScale().DrawFocusAxis();
        if (view.before) {
            view.before(form);
        }
        // A missing or hidden button is reported but does not stop the loop, so the remaining
        // presses still run and the layout is still checked.
        for (const char* name : view.presses) {
            auto* button = form.findChild<QPushButton*>(QString::fromLatin1(name));
            EXPECT_NE(button, nullptr) << name;
            if (button != nullptr) {
                EXPECT_TRUE(button->isVisible()) << name << " cannot be pressed";
                button->click();
            }
        }
        // The texts of the last point, whose number has the most digits.
        const ZoomTrackPointTexts point = ZoomTrackFields(state(), ZoomTrackPoints - 1);
        // These are written after the presses, so a view that fills its fields when it opens
        // cannot shorten them again.
        const std::pair<const char*, QString> values[] = {
            {"Edit8", point.number},
            {"Edit9", point.focal_length},
            {"Edit11", point.deviation},
            {"Edit3", QString::number(-999999)},
            {"Edit4", QStringLiteral("99999")},
            {"Edit5", QStringLiteral("99999")},
            {"Edit2", QStringLiteral("-99999")},
        };
        for (const auto& [name, text] : values) {
            // The result of findChild is not checked: every name listed here must exist on every
            // screen.
            form.findChild<QLineEdit*>(QString::fromLatin1(name))->setText(text);
        }
    }
};

const ViewCase Views[] = {
    {"MainTools", {}},
    {"MainToolsInServiceMode", {}, serviceMode},
    {"GraphTools", {"SpeedButton4"}},
    {"MeasureTools", {"SpeedButton2"}},
    {"ShutDown", {"SpeedButton22"}},
    {"Information", {"SpeedButton19"}},
    {"InformationInServiceMode", {"SpeedButton19"}, serviceMode},
    {"CameraTools", {"SpeedButton7"}},
    {"ErrorScreen", {"SpeedButton7"}, noCamera},
    {"FocusMenu", {"SpeedButton8"}},
    {"Presets", {"SpeedButton8", "SpeedButton46"}},
    {"PresetsInFeet", {"SpeedButton8", "SpeedButton41", "SpeedButton46"}},
    {"PresetsInServiceMode", {"SpeedButton8", "SpeedButton46"}, serviceMode},
    {"ScaleCheck", {"SpeedButton8", "SpeedButton46", "ScaleCheckButton"}},
    {"ThroughFocus", {"SpeedButton8", "ThroughFocusButton"}},
    {"ZoomTracking", {"SpeedButton12"}},
    {"ZoomTrackTable", {"SpeedButton12", "SpeedButton43"}},
    {"FullScreen", {"SpeedButton30"}},
};

struct LayoutCase {
    ViewCase view;
    bool chinese;
};

// English cases come first, then Chinese: 18 views give 36 cases.
std::vector<LayoutCase> AllLayoutCases() {
    std::vector<LayoutCase> cases;
    for (bool chinese : {false, true}) {
        for (const ViewCase& view : Views) {
            cases.push_back({view, chinese});
        }
    }
    return cases;
}

class WindowLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(WindowLayout, EveryScreenIsWholeAndEveryTextFits) {
    LongestTexts window(GetParam().view, GetParam().chinese);
    // Each finding is added as its own failure, so one run reports every fault on the screen.
    for (const std::string& finding : LayoutFindings(window.form)) {
        ADD_FAILURE() << finding;
    }
}

INSTANTIATE_TEST_SUITE_P(EnglishAndChinese, WindowLayout, ::testing::ValuesIn(AllLayoutCases()),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) {
                             // The view name followed by the language, for example
                             // "PresetsChinese".
                             return std::string(info.param.view.name) +
                                    (info.param.chinese ? "Chinese" : "English");
                         });

// The check finds what went wrong before: a control moved over another, a field too narrow,
// a screen that lets the focus scale show through.
struct FaultCase {
    const char* name;
    // The screen the fault is made on, reached just as in the layout suite but always in English.
    ViewCase view;
    // Moves, resizes or changes one widget after the screen has passed the check.
    std::function<void(TMainform&)> spoil;
    // Text that must occur within at least one finding; a substring is enough.
    const char* finding;
};

// Returns null when no widget has that name; the spoil lambdas use the result unchecked.
QWidget* named(TMainform& form, const char* name) {
    return form.findChild<QWidget*>(QString::fromLatin1(name));
}

class WindowLayoutFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(WindowLayoutFaults, AreFoundAndNamed) {
    const FaultCase& c = GetParam();
    LongestTexts window(c.view, false);
    // The screen must pass before it is spoiled, so any finding afterwards comes from the spoil
    // alone.
    ASSERT_TRUE(LayoutFindings(window.form).empty());
    c.spoil(window.form);
    const std::vector<std::string> findings = LayoutFindings(window.form);
    const bool named_it = std::any_of(findings.begin(), findings.end(), [&](const std::string& f) {
        return f.find(c.finding) != std::string::npos;
    });
    // Every finding is listed on its own indented line in the failure message, so a wrong wording
    // can be seen next to the expected one.
    std::string all;
    for (const std::string& finding : findings) {
        all += "\n  " + finding;
    }
    EXPECT_TRUE(named_it) << "expected \"" << c.finding << "\" among:" << all;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, WindowLayoutFaults,
    ::testing::Values(FaultCase{"TargetBoxOverTheHContrast",
                                {"MainToolsInServiceMode", {}, serviceMode},
                                [](TMainform& form) { named(form, "Edit3")->move(8, 478); },
                                "Edit4 is covered by Edit3"},
                      FaultCase{"NarrowFocalLengthField",
                                {"ZoomTracking", {"SpeedButton12"}},
                                [](TMainform& form) { named(form, "Edit9")->resize(60, 21); },
                                "Edit9 cuts"},
                      FaultCase{"SeeThroughPresetScreenOverTheFocusScale",
                                {"Presets", {"SpeedButton8", "SpeedButton46"}},
                                [](TMainform& form) {
                                    // Without its background fill and moved down over the focus
                                    // scale, the preset panel lets the scale's controls show
                                    // through.
                                    QWidget* panel = named(form, "Panel15");
                                    panel->setAutoFillBackground(false);
                                    panel->move(panel->x(), 492);
                                },
                                "SpeedButton27 is covered by Panel15"},
                      FaultCase{"ScreenHalfOverTheStepButtons",
                                {"Presets", {"SpeedButton8", "SpeedButton46"}},
                                [](TMainform& form) { named(form, "Panel15")->move(2, 520); },
                                "BitBtn2 is half hidden"}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace korvane
