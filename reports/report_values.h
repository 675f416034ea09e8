#pragma once

#include "common/korvane_state.h"
#include "records/check_comparison.h"

#include <QDateTime>
#include <QLocale>

#include <optional>
#include <string>
#include <string_view>

namespace korvane {

// Which report is being prepared: the basic evaluation report or the zoom-focus report.
enum class ReportVersion { Basic = 0, ZoomFocus = 1 };

// The lens's last kept focus-scale check before the one the report shows: when and where it was
// made, and how every mark's error changed since, in the order of the report's rows.
struct SinceLastCheck {
    QDateTime checked_at;
    std::string station_name;
    std::vector<MarkChange> changes;
};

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
    // None when no earlier check of the lens is kept, or the records cannot be read; then
    // `since_last_check_missing` says which.
    std::optional<SinceLastCheck> since_last_check{};
    std::string since_last_check_missing{};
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
// [ScaleCheckErrorDof], [ScaleCheckVerdict], with [SinceLastCheckSummary] and the column
// [SinceLastCheckChange] beside them).
std::optional<std::string> ReportValue(const ReportContext& context, std::string_view name);

} // namespace korvane
