#pragma once

#include <functional>
#include <string>

namespace korvane {

// Why the window system cannot be expected to work, or empty when it can: on X11 and Wayland
// systems neither DISPLAY nor WAYLAND_DISPLAY nor a chosen Qt platform means no display at all.
// `variable` reads an environment variable ("" when unset).
std::string MissingDisplayReason(const std::function<std::string(const char*)>& variable);

// Until the returned guard is destroyed, a fatal message of the window system (a display that
// is named but cannot be reached) ends the program with NoDisplayExitCode and a plain line
// instead of an abort.
class DisplayFailureGuard {
  public:
    DisplayFailureGuard();
    ~DisplayFailureGuard();
    DisplayFailureGuard(const DisplayFailureGuard&) = delete;
    DisplayFailureGuard& operator=(const DisplayFailureGuard&) = delete;
};

inline constexpr int NoDisplayExitCode = 3;

// What the program says, after the reason, when it cannot show its window.
inline constexpr const char* NoDisplayAdvice =
    "Korvane needs a display: start it from a desktop session, or set DISPLAY. Tests without a "
    "screen can set QT_QPA_PLATFORM=offscreen.";

} // namespace korvane
