/*
 * Describes every tool screen as compile-time tables of controls, each control with a name, kind,
 * place, caption and picture. One function builds each control from these tables. `LayoutOf` maps
 * a `Screen` to its panel height and control list, and `FocusScaleButtons` gives the fixed buttons
 * beside the focus scale. Trailing numbers in an entry fill the `ControlDesign` fields in order:
 * panel, inset, minimum, maximum, then hidden.
 */
#include "app/screen_layouts.h"

#include <array>

namespace korvane {

namespace {

using K = ControlKind;
using P = Picture;

// A 41-pixel square at `left`; the default top of 3 centres it in a 47-pixel strip.
constexpr PlaceRect at(int left, int top = 3) {
    return {left, top, 41, 41};
}
// A toggle's panel, 45 square around its 41-pixel button.
constexpr PlaceRect toggleAt(int left) {
    return {left, 1, 45, 45};
}
// Centres a 41-pixel button on its 45-pixel panel: (45 − 41) / 2 = 2 on each side.
constexpr int ToggleInset = 2;

// The first two buttons stand 54 apart; the next ones stand 45 apart, which leaves a 4-pixel gap
// between 41-pixel buttons.
constexpr ControlDesign MainTools[] = {
    {"SpeedButton22", K::Button, at(3), nullptr, P::Power},
    {"SpeedButton19", K::Button, at(57), nullptr, P::Information},
    {"SpeedButton8", K::Button, at(111), nullptr, P::FocusMenu},
    {"SpeedButton7", K::Button, at(156), nullptr, P::Camera},
    {"SpeedButton4", K::Button, at(201), nullptr, P::GraphTools},
    {"SpeedButton17", K::Button, at(246), nullptr, P::Report},
    {"SpeedButton2", K::Button, at(291), nullptr, P::MeasureArea},
    {"SpeedButton30", K::Button, at(336), nullptr, P::FullScreen},
    {"SpeedButton12", K::Button, at(381), nullptr, P::ZoomTracking},
    // Over the buttons from "Focus" to "Zoom" during start-up only.
    {"progbar7", K::Bar, {111, 3, 313, 41}, nullptr, P::None, nullptr, 0, 0, 250},
};

// "Gain", "Line graph" and "Bar graph" are design captions; the language table, keyed by object
// name, may replace them.
constexpr ControlDesign GraphTools[] = {
    {"SpeedButton15", K::Button, at(3), nullptr, P::Back},
    {"SpeedButton14", K::Button, at(57), "Bar graph", P::BarGraph},
    {"SpeedButton6", K::Button, at(102), "Line graph", P::LineGraph},
    {"SpeedButton36", K::Button, at(156), "Gain", P::GainDown},
    // The strip beside the graph reaches 30; the bar and "Gain +" go as far, so that no control
    // lowers a gain another one set.
    {"ProgBar4", K::Bar, {201, 3, 140, 41}, nullptr, P::None, nullptr, 0, 1, 30},
    {"SpeedButton37", K::Button, at(345), "Gain", P::GainUp},
    {"SpeedButton13", K::Button, at(399), "Gain", P::GainAutomatic},
    {"BitBtn56", K::Toggle, toggleAt(453), "TOP", P::TopLine, "Panel30", ToggleInset},
};

// The last four toggles, 49 apart, pick the measure area's size; the minimum of 1 and maximum of 6
// are `ProgBar1`'s zoom range.
constexpr ControlDesign MeasureTools[] = {
    {"SpeedButton18", K::Button, at(3), nullptr, P::Back},
    {"SpeedButton21", K::Button, at(57), nullptr, P::ZoomOut},
    {"ProgBar1", K::Bar, {102, 3, 120, 41}, nullptr, P::None, nullptr, 0, 1, 6},
    {"SpeedButton20", K::Button, at(226), nullptr, P::ZoomIn},
    {"MtfButton", K::Toggle, toggleAt(290), "MTF", P::None, "MtfPanel", ToggleInset},
    {"BitBtn52", K::Toggle, toggleAt(360), "On", P::CrossHair, "Panel26", ToggleInset},
    {"BitBtn48", K::Toggle, toggleAt(420), "100", P::AreaSize, "Panel22", ToggleInset},
    {"BitBtn49", K::Toggle, toggleAt(469), "250", P::AreaSize, "Panel23", ToggleInset},
    {"BitBtn50", K::Toggle, toggleAt(518), "500", P::AreaSize, "Panel24", ToggleInset},
    {"BitBtn51", K::Toggle, toggleAt(567), "1000", P::AreaSize, "Panel25", ToggleInset},
};

// The shutdown button is 90 wide so its caption fits beside the picture.
constexpr ControlDesign ShutDown[] = {
    {"SpeedButton24", K::Button, at(3), nullptr, P::Back},
    {"SpeedButton23", K::Button, {57, 3, 90, 41}, "Shutdown", P::Power},
};

constexpr ControlDesign Information[] = {
    {"SpeedButton26", K::Button, at(3), nullptr, P::Back},
    {"Label1", K::Label, {57, 4, 0, 0}, "Korvane lineair collimator"},
    {"Label2", K::Label, {57, 26, 268, 16}},
    {"PlayLabel", K::Label, {328, 26, 134, 16}},
    {"Label5", K::Label, {465, 26, 75, 16}},
    {"MeasurePlayButton", K::Button, at(544), "Play"},
    {"Button1", K::Button, at(598), "LOG"},
};

constexpr ControlDesign Error[] = {
    {"SpeedButton28", K::Button, at(3), nullptr, P::Back},
    {"Image3", K::Label, {57, 7, 32, 32}},
    {"Label3", K::Label, {100, 15, 0, 0}, "Error screen"},
};

// The final `true` is `hidden`: the label stays out of sight until a camera without its own gain
// needs it.
constexpr ControlDesign CameraTools[] = {
    {"SpeedButton9", K::Button, at(3), nullptr, P::Back},
    {"SpeedButton35", K::Button, at(57), "Gain", P::GainDown},
    {"ProgBar3", K::Bar, {102, 3, 140, 41}, nullptr, P::None, nullptr, 0, 0, 100},
    {"SpeedButton31", K::Button, at(246), "Gain", P::GainUp},
    {"Button6", K::SplitButton, {300, 3, 70, 41}, "Off"},
    {"RadioGroup1", K::Group, {380, 0, 200, 46}, "De-squeeze type"},
    // Says, where the camera has no gain of its own, that the picture is stretched instead.
    {"GainKindLabel", K::Label, {584, 3, 58, 41}, nullptr, P::None, nullptr, 0, 0, 0, true},
};

constexpr ControlDesign FocusMenu[] = {
    {"SpeedButton47", K::Button, at(3), nullptr, P::Back},
    {"SpeedButton46", K::Button, at(57), "Preset", P::Presets},
    {"BitBtn11", K::Button, at(111), nullptr, P::Keypad},
    {"SpeedButton50", K::Button, at(165), "Set F", P::Keypad},
    {"SpeedButton16", K::Button, at(219), "Gain", P::GainAutomatic},
    {"SpeedButton41", K::Button, at(273), "Meter", P::Unit},
    {"SpeedButton5", K::Button, at(327), nullptr, P::MeasureArea},
    {"BitBtn53", K::Toggle, {379, 1, 45, 45}, "Macro", P::Macro, "Panel27", ToggleInset},
    {"SpeedButton11", K::Button, at(435), "Preset", P::LensMemory},
    {"BitBtn54", K::Toggle, {487, 1, 45, 45}, "Ref.", P::Reference, "Panel28", ToggleInset},
    {"ThroughFocusButton", K::Button, at(539), "Curve", P::ThroughFocus},
    {"AutoFocusButton", K::Button, at(591), "AF", P::AutoFocus},
};

// Three rows of ten places for the 30 preset buttons; the names run row by row.
constexpr int PresetRowTops[] = {4, 47, 92};
constexpr int PresetPlaceLefts[] = {179, 226, 273, 320, 367, 414, 461, 506, 553, 600};
constexpr const char* PresetButtonNames[] = {
    "BitBtn14", "BitBtn15", "BitBtn16", "BitBtn17", "BitBtn18", "BitBtn19", "BitBtn20", "BitBtn21",
    "BitBtn22", "BitBtn23", "BitBtn24", "BitBtn25", "BitBtn26", "BitBtn27", "BitBtn28", "BitBtn29",
    "BitBtn30", "BitBtn31", "BitBtn32", "BitBtn33", "BitBtn34", "BitBtn35", "BitBtn36", "BitBtn37",
    "BitBtn38", "BitBtn39", "BitBtn40", "BitBtn41", "BitBtn42", "BitBtn43"};

// The `true` ending `CheckBox1` is `hidden`.
constexpr ControlDesign PresetFixed[] = {
    {"SpeedButton40", K::Button, at(4, 4), nullptr, P::Back},
    {"BitBtn13", K::Button, at(65, 4), nullptr, P::Infinity},
    // The guided check of the focus scale, over the bank and unit shown here.
    {"ScaleCheckButton", K::Button, at(4, 93), "Scale", P::ScaleCheck},
    {"CheckBox1",
     K::CheckBox,
     {4, 56, 116, 17},
     "Set new presets",
     P::None,
     nullptr,
     0,
     0,
     0,
     true},
    // The bank buttons fill their panels but for a one-pixel edge that shows the active bank.
    {"BitBtn44", K::Toggle, {122, 4, 41, 41}, " Bank 1", P::None, "Panel5", 1},
    {"BitBtn45", K::Toggle, {122, 47, 41, 41}, " Bank 2", P::None, "Panel20", 1},
    {"BitBtn46", K::Toggle, {122, 93, 41, 41}, " Bank 3", P::None, "Panel21", 1},
};

// Builds the screen at compile time: 7 fixed controls followed by 30 preset buttons, 37 in all.
// Button n sits in column n % 10 and row n / 10. For example, n = 13 gives left 320 and top 47,
// which is `BitBtn27`.
constexpr auto PresetScreen = [] {
    constexpr std::size_t fixed = std::size(PresetFixed);
    std::array<ControlDesign, fixed + std::size(PresetButtonNames)> controls{};
    for (std::size_t i = 0; i < fixed; ++i) {
        controls[i] = PresetFixed[i];
    }
    for (std::size_t n = 0; n < std::size(PresetButtonNames); ++n) {
        controls[fixed + n] = {PresetButtonNames[n], K::Button,
                               at(PresetPlaceLefts[n % 10], PresetRowTops[n / 10])};
    }
    return controls;
}();

constexpr ControlDesign ZoomTracking[] = {
    {"BitBtn12", K::Button, at(3), nullptr, P::Back},
    {"SpeedButton3", K::Button, at(57), nullptr, P::AddPoint},
    {"Edit8", K::Edit, {100, 13, 24, 21}},
    // Wide enough for "1200.0 mm " and "-12.345".
    {"Edit9", K::Edit, {126, 13, 78, 21}},
    {"Edit11", K::Edit, {206, 13, 54, 21}},
    {"SpeedButton10", K::Button, at(264), nullptr, P::StepBack},
    {"SpeedButton55", K::Button, at(309), nullptr, P::DeleteAll},
    {"BitBtn47", K::Button, at(354), nullptr, P::Infinity},
    {"SpeedButton1", K::Button, at(399), "Gain", P::GainAutomatic},
    {"SpeedButton43", K::Button, at(444), nullptr, P::TableView},
};

// The heights set where each panel stands through `top()`: 47 stays at 492, 48 rises to 491, and
// the preset screen's 140 rises to 492 − 93 = 399.
constexpr ScreenLayout Layouts[] = {
    {Screen::MainTools, 47, MainTools},       {Screen::GraphTools, 48, GraphTools},
    {Screen::MeasureTools, 48, MeasureTools}, {Screen::ShutDown, 47, ShutDown},
    {Screen::Information, 48, Information},   {Screen::Error, 47, Error},
    {Screen::CameraTools, 48, CameraTools},   {Screen::FocusMenu, 47, FocusMenu},
    {Screen::Presets, 140, PresetScreen},     {Screen::ZoomTracking, 47, ZoomTracking},
};

// Step, coarse and go-to-end buttons down each side of the focus scale, left column near 2 and
// right column at 975, with the stop button under the right column.
constexpr ControlDesign FocusScaleArea[] = {
    {"SpeedButton27", K::Button, at(2, 2), nullptr, P::StepLeft},
    {"SpeedButton39", K::Button, at(3, 49), nullptr, P::CoarseLeft},
    {"BitBtn2", K::Button, at(2, 96), nullptr, P::ToStart},
    {"SpeedButton29", K::Button, at(975, 2), nullptr, P::StepRight},
    {"SpeedButton38", K::Button, at(975, 49), nullptr, P::CoarseRight},
    {"BitBtn1", K::Button, at(975, 96), nullptr, P::ToEnd},
    {"BitBtn3", K::Button, at(975, 140), nullptr, P::Stop},
};

} // namespace

// Linear search over ten entries; every `Screen` value has an entry, so the fallback to the first
// layout is reached only for a value outside the enum.
const ScreenLayout& LayoutOf(Screen screen) {
    for (const ScreenLayout& layout : Layouts) {
        if (layout.screen == screen) {
            return layout;
        }
    }
    return Layouts[0];
}

// The span views a static array, so it stays valid for the whole run.
std::span<const ControlDesign> FocusScaleButtons() {
    return FocusScaleArea;
}

} // namespace korvane
