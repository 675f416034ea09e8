#pragma once

#include "app/button_picture.h"
#include "app/screens.h"

#include <algorithm>
#include <span>

namespace korvane {

// What a control is; the one function that builds a screen makes each kind the same way.
enum class ControlKind {
    Button,      // a 41 x 41 push button with its picture and caption
    Toggle,      // a button on a small panel whose colour shows its state
    Bar,         // a bar indicator with a range
    Edit,        // a read-only value box
    Label,       // a text, or a picture when it has one
    CheckBox,    // a check box with its caption
    SplitButton, // a button with a menu arrow
    Group,       // a titled group (of radio items added by its feature)
};

struct PlaceRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// One control of a screen: its object name (the name the handlers and the language table
// use), kind, place in its panel, design caption and picture.
struct ControlDesign {
    const char* name;
    ControlKind kind;
    PlaceRect place;
    const char* caption = nullptr;
    Picture picture = Picture::None;
    // Toggle: the panel behind the button (`place` is the panel's), the button inset by `inset`.
    const char* panel = nullptr;
    int inset = 0;
    // Bar: its range.
    int minimum = 0;
    int maximum = 0;
    bool hidden = false;
};

// Where the tool panels stand and how wide they are.
inline constexpr int ToolPanelLeft = 2;
inline constexpr int ToolPanelTop = 492;
inline constexpr int ToolPanelWidth = 644;
// The tool strip's foot: a taller screen rises from it over the camera picture's foot, never
// down over the focus scale, whose pointer, distance and offset stay in sight.
inline constexpr int ToolStripHeight = 47;

// A screen's panel height and its controls, left to right.
struct ScreenLayout {
    Screen screen;
    int height;
    std::span<const ControlDesign> controls;

    int top() const { return ToolPanelTop + std::min(0, ToolStripHeight - height); }
};

const ScreenLayout& LayoutOf(Screen screen);

// The move and stop buttons of the focus-scale area (`Panel2`).
std::span<const ControlDesign> FocusScaleButtons();

} // namespace korvane
