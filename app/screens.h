#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace korvane {

// The tool panels that take turns in the strip between the camera picture and the focus
// scale: only one is visible at a time.
enum class Screen {
    MainTools,
    GraphTools,
    MeasureTools,
    ShutDown,
    Information,
    Error,
    CameraTools,
    FocusMenu,
    Presets,
    ZoomTracking,
};

// Where a screen's back button leads.
enum class BackTarget {
    MainTools,
    FocusMenu,
    // The focus menu while it is the menu the tools return to (QMenu), else the main tools.
    FocusMenuOrMainTools,
};

struct ScreenDesign {
    Screen screen;
    const char* panel; // the panel's object name
    const char*
        back_button; // the object name of the button that leaves it; none for the main tools
    BackTarget back;
};

inline constexpr std::array<ScreenDesign, 10> ScreenDesigns{{
    {Screen::MainTools, "Panel4", nullptr, BackTarget::MainTools},
    {Screen::GraphTools, "Panel6", "SpeedButton15", BackTarget::MainTools},
    {Screen::MeasureTools, "Panel7", "SpeedButton18", BackTarget::FocusMenuOrMainTools},
    {Screen::ShutDown, "Panel8", "SpeedButton24", BackTarget::MainTools},
    {Screen::Information, "Panel9", "SpeedButton26", BackTarget::MainTools},
    {Screen::Error, "Panel12", "SpeedButton28", BackTarget::MainTools},
    {Screen::CameraTools, "Panel14", "SpeedButton9", BackTarget::MainTools},
    {Screen::FocusMenu, "Panel17", "SpeedButton47", BackTarget::MainTools},
    {Screen::Presets, "Panel15", "SpeedButton40", BackTarget::FocusMenu},
    {Screen::ZoomTracking, "Panel18", "BitBtn12", BackTarget::MainTools},
}};

constexpr const ScreenDesign& DesignOf(Screen screen) {
    for (const ScreenDesign& design : ScreenDesigns) {
        if (design.screen == screen) {
            return design;
        }
    }
    return ScreenDesigns[0];
}

// The screen a back button leads to, with `focus_menu_is_home` the QMenu flag.
constexpr Screen BackScreenOf(Screen screen, bool focus_menu_is_home) {
    switch (DesignOf(screen).back) {
    case BackTarget::FocusMenu:
        return Screen::FocusMenu;
    case BackTarget::FocusMenuOrMainTools:
        return focus_menu_is_home ? Screen::FocusMenu : Screen::MainTools;
    case BackTarget::MainTools:
        break;
    }
    return Screen::MainTools;
}

} // namespace korvane
