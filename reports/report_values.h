#pragma once

#include "common/korvane_state.h"

#include <QDateTime>
#include <QLocale>

#include <optional>
#include <string>
#include <string_view>

namespace korvane {

// Which report is being prepared: the basic evaluation report or the zoom-focus report.
enum class ReportVersion { Basic = 0, ZoomFocus = 1 };

// Everything a report's values come from. The two texts are repeated as the focus scale shows
// them; the program version comes from the program.
struct ReportContext {
    const KorvaneState& state;
    ReportVersion version = ReportVersion::Basic;
    std::string bf_offset_shown{};    // "BFO"
    std::string focal_length_shown{}; // "FocalLenght"
    std::string program_version{};
    QDateTime prepared{}; // [Date] and [Time]
    QLocale locale{};     // their format
};

// A value is lines, each followed by CR LF; no line gives the empty text.
inline constexpr std::string_view ReportLineEnd = "\r\n";

// The program's values by variable name, letter case ignored; none for a name it does not
// know (the report engine's own names, or a misspelt one).
std::optional<std::string> frxReport1GetValue(const ReportContext& context,
                                              std::string_view VarName);

// What a template may ask for: the values above, then the engine's own [Date] and [Time],
// then the record of the lens test ([Version], [InfinityReference], [Unit], [Copyright], and
// the zoom-track columns [ZTPoint], [ZTFocal], [ZTDeviation], and the focus-scale check's
// [ScaleCheckSummary] and columns [ScaleCheckMark], [ScaleCheckMeasured], [ScaleCheckErrorMm],
// [ScaleCheckErrorDof], [ScaleCheckVerdict]).
std::optional<std::string> ReportValue(const ReportContext& context, std::string_view name);

} // namespace korvane
