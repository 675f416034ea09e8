/*
 * Maps placeholder names to report text; names are matched without regard to ASCII case. Every
 * value is made of lines, each ending in ReportLineEnd. Array-based columns such as ScaleCheckMark
 * and ScaleCheckMeasured therefore give one line per row and line up in a table. ReportValue first
 * asks frxReport1GetValue, whose later names apply only to the Basic report, then tries its own
 * names. It returns nullopt for an unknown name, which leaves the placeholder as written.
 */
#include "reports/report_values.h"

#include "actuator/position_math.h"
#include "common/signed_fixed.h"

#include <QString>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <initializer_list>

namespace korvane {

namespace {

// Each item, including the last, is followed by ReportLineEnd: {"a", "b"} gives "a", end, "b",
// end.
std::string lines(std::initializer_list<std::string> items) {
    std::string text;
    for (const std::string& item : items) {
        text += item;
        text += ReportLineEnd;
    }
    return text;
}

std::string line(const std::string& item) {
    return lines({item});
}

bool sameName(std::string_view a, std::string_view b) {
    // This std::equal overload compares lengths too, so "Date" does not match "DateX". tolower is
    // given unsigned values so bytes of UTF-8 text are not passed as negative numbers.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

std::string trimmed(const std::string& text) {
    return QString::fromStdString(text).trimmed().toStdString();
}

// Infinities print as "∞" or "-∞" rather than Qt's text for them. Other values are rounded to the
// given decimals, so 12.3456 with 3 gives "12.346".
std::string fixed(double value, int decimals) {
    if (std::isinf(value)) {
        return value > 0 ? "∞" : "-∞";
    }
    return QString::number(value, 'f', decimals).toStdString();
}

bool atInfinity(const KorvaneState& state) {
    // A focus at a preset with CurrentWaarde of -1 is read as focus at infinity.
    return state.FocusAtPreset && state.CurrentWaarde == -1;
}

// The current preset's distance text; empty when no row of the table is current, as after a
// lens-memory recall, so nothing outside the table is read.
std::string presetDistanceText(const KorvaneState& state) {
    return trimmed(CurrentPresetEntry(state, state.CurrentWaarde).Afstand);
}

std::string desqueezeValue(int Squeeze) {
    static constexpr const char* names[] = {"Off", "1.3X", "2.0X"};
    // Values 0 to 2 print the name and the number on two lines: 1 gives "1.3X" then "1". Any other
    // value prints its number alone.
    if (Squeeze >= 0 && Squeeze < static_cast<int>(std::size(names))) {
        return lines({names[Squeeze], std::to_string(Squeeze)});
    }
    return line(std::to_string(Squeeze));
}

std::string positionValue(const KorvaneState& state) {
    const std::string distance =
        fixed(CalcTargetToDistance(state, state.TargetLocation), 3) + " mm";
    // Off a preset with the collimator lens, the estimated position comes first and the distance
    // second.
    if (!state.FocusAtPreset && state.IOWaarden.CollimatorLens) {
        return lines({PositionEstimation(state, state.TargetLocation), distance});
    }
    return line(distance);
}

// Can return an empty string, for example at a preset that is not infinity. The template then
// shows nothing for it.
std::string focusDistanceValue(const KorvaneState& state) {
    std::string text;
    if (!state.FocusAtPreset && state.IOWaarden.CollimatorLens) {
        text += line(PositionEstimation(state, state.TargetLocation));
    }
    if (atInfinity(state)) {
        text += line("∞");
    }
    if (!state.FocusAtPreset && !state.IOWaarden.CollimatorLens &&
        !presetDistanceText(state).empty()) {
        text += line(presetDistanceText(state));
    }
    return text;
}

std::string atDistanceValue(const KorvaneState& state) {
    if (atInfinity(state)) {
        return line("@ ∞");
    }
    const std::string preset = presetDistanceText(state);
    // Returns nothing when no preset row is current, rather than a bare "@ ".
    return preset.empty() ? std::string() : line("@ " + preset);
}

// Points 0 to ZTNummer - 1, never more than the table holds.
int zoomPoints(const KorvaneState& state) {
    // A ZTNummer of 3 gives points 0, 1 and 2. A negative count gives none, and a count above the
    // table's size stops at ZoomTrackArray::count.
    return std::clamp(state.ZTNummer, 0, static_cast<int>(ZoomTrackArray::count));
}

template <typename Format> std::string zoomColumn(const KorvaneState& state, Format format) {
    std::string text;
    for (int i = 0; i < zoomPoints(state); ++i) {
        text += line(format(i, state.ZoomTrack[i]));
    }
    return text;
}

// Unmeasured rows print "-" instead of a value, so the column keeps one line per row, like the
// ScaleCheckMark column.
template <typename Format> std::string scaleCheckColumn(const KorvaneState& state, Format format) {
    std::string text;
    for (const ScaleCheckRow& row : state.ScaleCheck.rows) {
        const bool measured = row.verdict != ScaleVerdict::NotMeasured;
        text += line(measured ? format(row) : std::string("-"));
    }
    return text;
}

// A distance in mm with its unit; infinity stands alone.
std::string withMm(const std::string& number) {
    return number.find("∞") == std::string::npos ? number + " mm" : number;
}

std::string scaleCheckSummary(const KorvaneState& state) {
    const ScaleCheckResult& check = state.ScaleCheck;
    if (check.rows.empty()) {
        return line("Not run");
    }
    // The bank is stored counting from zero and printed counting from one. Any scale other than 0
    // is printed as feet.
    return line("Bank " + std::to_string(check.bank + 1) + ", " +
                (check.scale == 0 ? "metre" : "feet") + " marks, focal length " +
                fixed(check.focal_length_mm, 1) + " mm; within " + fixed(check.tolerance_dof, 2) +
                " of the depth of field at f/2 with a circle of confusion of 0.025 mm");
}

// "+1.2 mm" where both errors are finite, else the change in depths of field; "-" for a mark
// not measured in both checks.
std::string markChange(const MarkChange& change) {
    // A millimetre change takes precedence over a depth-of-field change. With neither, "-" keeps
    // the row aligned.
    if (change.change_mm) {
        return SignedFixed(*change.change_mm, 1) + " mm";
    }
    if (change.change_dof) {
        return SignedFixed(*change.change_dof, 2) + " DOF";
    }
    return "-";
}

std::string sinceLastCheckSummary(const ReportContext& context) {
    // Empty when no check has run, so the summary line disappears along with the table.
    if (context.state.ScaleCheck.rows.empty()) {
        return {};
    }
    // When there is no earlier check, the reason held in the context is printed instead.
    if (!context.since_last_check) {
        return line("Since the last check: " + context.since_last_check_missing);
    }
    const SinceLastCheck& last = *context.since_last_check;
    // The stored time is converted to local time before printing. The date follows the report's
    // locale and the time is 24-hour.
    const QDateTime when = last.checked_at.toLocalTime();
    return line("Since the last check: " +
                context.locale.toString(when.date(), QLocale::ShortFormat).toStdString() + " " +
                when.time().toString(QStringLiteral("HH:mm")).toStdString() + ", station " +
                last.station_name);
}

std::string sinceLastCheckColumn(const ReportContext& context) {
    std::string text;
    // Empty without an earlier check; otherwise one line per change, in the order of changes.
    if (!context.since_last_check) {
        return text;
    }
    for (const MarkChange& change : context.since_last_check->changes) {
        text += line(markChange(change));
    }
    return text;
}

std::string infinityReference(const KorvaneState& state) {
    // The back-focus setting is printed both as counts and as the distance they convert to: "N
    // counts, target at D mm".
    const int counts = state.SetupSettings.BFAfstand;
    return line(std::to_string(counts) + " counts, target at " +
                fixed(CalcTargetToDistance(state, counts), 3) + " mm");
}

} // namespace

// The first six names answer for every version. For other versions, the rest return nullopt here,
// and ReportValue does not know them either, so those placeholders stay as written.
std::optional<std::string> frxReport1GetValue(const ReportContext& context,
                                              std::string_view VarName) {
    const KorvaneState& state = context.state;
    const Setup& settings = state.SetupSettings;
    if (sameName(VarName, "CameraG")) {
        return line(std::to_string(settings.Gain));
    }
    if (sameName(VarName, "filenaam")) {
        return line(state.Meting.ReportName);
    }
    if (sameName(VarName, "zoom")) {
        return line(std::to_string(settings.MeetZoomFactor));
    }
    if (sameName(VarName, "DFactor")) {
        return desqueezeValue(settings.Squeeze);
    }
    if (sameName(VarName, "Macro")) {
        return line(settings.Macro ? "On" : "Off");
    }
    if (sameName(VarName, "Size")) {
        return line(std::to_string(settings.MSx) + " x " + std::to_string(settings.MSy));
    }
    // Names below this point are only for the Basic report.
    if (context.version != ReportVersion::Basic) {
        return std::nullopt;
    }
    if (sameName(VarName, "GraphG")) {
        return line(std::to_string(settings.GraphGain));
    }
    if (sameName(VarName, "BFO")) {
        return line(context.bf_offset_shown);
    }
    if (sameName(VarName, "FocalLenght")) {
        return line(context.focal_length_shown);
    }
    if (sameName(VarName, "position")) {
        return positionValue(state);
    }
    if (sameName(VarName, "FocusDistance")) {
        return focusDistanceValue(state);
    }
    if (sameName(VarName, "AtDistance")) {
        return atDistanceValue(state);
    }
    return std::nullopt;
}

std::optional<std::string> ReportValue(const ReportContext& context, std::string_view name) {
    // These names are tried first; any name they answer never reaches the general names below.
    if (std::optional<std::string> value = frxReport1GetValue(context, name)) {
        return value;
    }
    const KorvaneState& state = context.state;
    if (sameName(name, "Date")) {
        // Uses context.prepared rather than the current clock, so date and time refer to one
        // moment throughout the report.
        return line(
            context.locale.toString(context.prepared.date(), QLocale::ShortFormat).toStdString());
    }
    if (sameName(name, "Time")) {
        return line(context.prepared.time().toString(QStringLiteral("HH:mm:ss")).toStdString());
    }
    if (sameName(name, "Version")) {
        return line(context.program_version);
    }
    if (sameName(name, "InfinityReference")) {
        return infinityReference(state);
    }
    if (sameName(name, "Unit")) {
        // Only 'M' means metre; any other setting prints as feet and inches.
        return line(state.SetupSettings.MeterFeet == u'M' ? "Metre" : "Feet and inches");
    }
    if (sameName(name, "Copyright")) {
        return line("Made with Korvane, " + context.program_version +
                    ". Values as measured on this bench at the time shown.");
    }
    if (sameName(name, "ScaleCheckSummary")) {
        return scaleCheckSummary(state);
    }
    if (sameName(name, "ScaleCheckMark")) {
        std::string text;
        // Unlike the measured columns, marks print for every row, measured or not, as the row
        // labels.
        for (const ScaleCheckRow& row : state.ScaleCheck.rows) {
            text += line(row.mark);
        }
        return text;
    }
    if (sameName(name, "ScaleCheckMeasured")) {
        return scaleCheckColumn(
            state, [](const ScaleCheckRow& row) { return withMm(fixed(row.measured_mm, 0)); });
    }
    if (sameName(name, "ScaleCheckErrorMm")) {
        return scaleCheckColumn(
            state, [](const ScaleCheckRow& row) { return withMm(SignedFixed(row.error_mm, 1)); });
    }
    if (sameName(name, "ScaleCheckErrorDof")) {
        return scaleCheckColumn(
            state, [](const ScaleCheckRow& row) { return SignedFixed(row.error_dof, 2); });
    }
    if (sameName(name, "ScaleCheckVerdict")) {
        std::string text;
        for (const ScaleCheckRow& row : state.ScaleCheck.rows) {
            // Any verdict other than Within or Outside prints "not measured".
            text += line(row.verdict == ScaleVerdict::Within    ? "within"
                         : row.verdict == ScaleVerdict::Outside ? "OUTSIDE"
                                                                : "not measured");
        }
        return text;
    }
    if (sameName(name, "SinceLastCheckSummary")) {
        return sinceLastCheckSummary(context);
    }
    if (sameName(name, "SinceLastCheckChange")) {
        return sinceLastCheckColumn(context);
    }
    if (sameName(name, "ZTPoint")) {
        // Prints the point index from zero, matching the lines of ZTFocal and ZTDeviation.
        return zoomColumn(state, [](int i, const ZoomTrackRecord&) { return std::to_string(i); });
    }
    if (sameName(name, "ZTFocal")) {
        return zoomColumn(state, [](int, const ZoomTrackRecord& point) {
            return fixed(point.FocalLenght, 1) + " mm";
        });
    }
    if (sameName(name, "ZTDeviation")) {
        return zoomColumn(state, [](int, const ZoomTrackRecord& point) {
            return fixed(point.BFAfwijking, 3) + " mm";
        });
    }
    return std::nullopt;
}

} // namespace korvane
