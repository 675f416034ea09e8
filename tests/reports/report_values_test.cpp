/*
 * Drives ReportValue, and frxReport1GetValue once, with a KorvaneState prepared per case and
 * checks the text it returns for a report variable. Each ValueCase starts from a fresh state with
 * the distance table filled, then runs its arrange step, then wraps the state in a ReportContext
 * with fixed shown strings, a fixed moment and the UK locale. Every line of a value ends in
 * "\r\n". A nullopt result means the name is unknown or not offered for that report version, while
 * an empty string means a known name with no line. Separate suites cover the since-last-check
 * lines, the target position and the cap on zoom points.
 */
#include "reports/report_values.h"

#include "actuator/position_math.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace korvane {
namespace {

// A small distance table: row 2 is "1.00" in metres and 3'4" in feet; bank 0.
void fillTable(KorvaneState& state) {
    state.Afstandtabel[2][0][0] = {" 1.00 ", 239785, 1};
    state.Afstandtabel[2][0][1] = {" 3'4\" ", 250539, 0};
    // With 'M' the metre entry [2][0][0] is read. Cases that set 'F' read the feet entry [2][0][1]
    // and get 3'4".
    state.SetupSettings.MeterFeet = u'M';
}

// The name becomes the gtest case name through the suite's name generator. arrange runs after
// fillTable, so it can override the table's unit.
struct ValueCase {
    const char* name;
    std::function<void(KorvaneState&)> arrange;
    ReportVersion version;
    const char* variable;
    std::optional<std::string> expected;
};

// Makes gtest print only the case name, rather than the raw bytes of a struct holding a
// std::function.
void PrintTo(const ValueCase& c, std::ostream* out) {
    *out << c.name;
}

class ReportValues : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ReportValues, AreTheLinesOfTheValueTable) {
    const ValueCase& c = GetParam();
    KorvaneState state;
    fillTable(state);
    c.arrange(state);
    // The shown strings pass through unchanged: the BFO and FocalLenght cases expect exactly
    // "0.016 mm" and "75.0 mm".
    const ReportContext context{.state = state,
                                .version = c.version,
                                .bf_offset_shown = "0.016 mm",
                                .focal_length_shown = "75.0 mm",
                                .program_version = "V 1.0.6",
                                .prepared = QDateTime(QDate(2024, 3, 7), QTime(14, 5, 9)),
                                .locale = QLocale(QLocale::English, QLocale::UnitedKingdom)};
    EXPECT_EQ(ReportValue(context, c.variable), c.expected);
}

void nothing(KorvaneState&) {}
// A check of three marks: one within, one outside the tolerance, one auto focus could not focus.
void scaleChecked(KorvaneState& state) {
    // bank 1 is reported as "Bank 2", and tolerance 0.5 is written as "0.50" in the summary.
    ScaleCheckResult& check = state.ScaleCheck;
    check.bank = 1;
    check.focal_length_mm = 50.0;
    check.tolerance_dof = 0.5;
    check.rows.resize(3);
    // Measured 1204.4 prints as "1204 mm", its error as "+4.4 mm" and the depth error as "+0.12".
    // In the next row, -0.812 rounds to "-0.81".
    check.rows[0] = {1,        "1.20", 300000, false, 1200.0,
                     299000.0, 1204.4, 4.4,    0.12,  ScaleVerdict::Within};
    check.rows[1] = {2,        "3.00", 250000, false,  3000.0,
                     252000.0, 2950.0, -50.0,  -0.812, ScaleVerdict::Outside};
    // Only the mark is set, so this row prints "-" in the measured, error and depth columns and
    // "not measured" as its verdict.
    check.rows[2].mark = "5.00";
}
// A collimator mark of a lens sharp at infinity.
void scaleCheckedAtInfinity(KorvaneState& state) {
    ScaleCheckResult& check = state.ScaleCheck;
    check.rows.resize(1);
    const double infinite = std::numeric_limits<double>::infinity();
    // Infinite measured and error values print as "∞" and "+∞".
    check.rows[0] = {3,        "10.00",  298500,   true, 10000.0,
                     300000.0, infinite, infinite, 5.03, ScaleVerdict::Outside};
}
// At a preset with no current row, AtDistance gives "@ ∞" and FocusDistance gives "∞".
void atInfinity(KorvaneState& state) {
    state.FocusAtPreset = true;
    state.CurrentWaarde = -1;
}
// After a lens-memory recall: no preset current, the target not at a preset, the lens out.
void recalled(KorvaneState& state) {
    // With neither a preset nor a current row, both AtDistance and FocusDistance give an empty
    // string.
    state.FocusAtPreset = false;
    state.CurrentWaarde = -1;
}
// At preset row 2 in feet, AtDistance gives "@ 3'4"", FocusDistance gives no line and Unit gives
// "Feet and inches".
void atPresetInFeet(KorvaneState& state) {
    state.SetupSettings.MeterFeet = u'F';
    state.FocusAtPreset = true;
    state.CurrentWaarde = 2;
}
// FocusAtPreset keeps the fresh state's value, and FocusDistance then names row 2 in feet.
void offPresetInFeetLensOut(KorvaneState& state) {
    state.SetupSettings.MeterFeet = u'F';
    state.CurrentWaarde = 2;
}
// Modes 0, 1 and 2 give a label line followed by the mode number. Mode 4 gives the number alone.
void squeeze(KorvaneState& state, int mode) {
    state.SetupSettings.Squeeze = mode;
}

constexpr auto Basic = ReportVersion::Basic;
constexpr auto Zoom = ReportVersion::ZoomFocus;

// Variable names match without regard to case ("cAMERAg", "Dfactor"). GraphG is offered only in
// the Basic version. A row of 31 or a bank of 7 lies outside the table and gives an empty string,
// not nullopt.
INSTANTIATE_TEST_SUITE_P(
    Table, ReportValues,
    ::testing::Values(
        ValueCase{"CameraGain", [](KorvaneState& s) { s.SetupSettings.Gain = 12; }, Basic,
                  "CameraG", "12\r\n"},
        ValueCase{"NamesWithoutCase", [](KorvaneState& s) { s.SetupSettings.Gain = 12; }, Zoom,
                  "cAMERAg", "12\r\n"},
        ValueCase{"FileName", [](KorvaneState& s) { s.Meting.ReportName = "/r/a.pdf"; }, Zoom,
                  "FILENAAM", "/r/a.pdf\r\n"},
        ValueCase{"Zoom", [](KorvaneState& s) { s.SetupSettings.MeetZoomFactor = 3; }, Basic,
                  "zoom", "3\r\n"},
        ValueCase{"DesqueezeOff", [](KorvaneState& s) { squeeze(s, 0); }, Basic, "DFactor",
                  "Off\r\n0\r\n"},
        ValueCase{"Desqueeze13", [](KorvaneState& s) { squeeze(s, 1); }, Basic, "DFactor",
                  "1.3X\r\n1\r\n"},
        ValueCase{"Desqueeze20", [](KorvaneState& s) { squeeze(s, 2); }, Zoom, "Dfactor",
                  "2.0X\r\n2\r\n"},
        ValueCase{"Desqueeze185", [](KorvaneState& s) { squeeze(s, 4); }, Basic, "DFactor",
                  "4\r\n"},
        ValueCase{"MacroOn", [](KorvaneState& s) { s.SetupSettings.Macro = true; }, Basic, "macro",
                  "On\r\n"},
        ValueCase{"MacroOff", nothing, Zoom, "Macro", "Off\r\n"},
        ValueCase{"Size",
                  [](KorvaneState& s) {
                      s.SetupSettings.MSx = 250;
                      s.SetupSettings.MSy = 100;
                  },
                  Basic, "Size", "250 x 100\r\n"},
        ValueCase{"GraphGain", [](KorvaneState& s) { s.SetupSettings.GraphGain = 7; }, Basic,
                  "GraphG", "7\r\n"},
        ValueCase{"GraphGainOnlyInTheBasicReport",
                  [](KorvaneState& s) { s.SetupSettings.GraphGain = 7; }, Zoom, "GraphG",
                  std::nullopt},
        ValueCase{"BfOffsetAsShown", nothing, Basic, "BFO", "0.016 mm\r\n"},
        ValueCase{"FocalLengthAsShown", nothing, Basic, "FocalLenght", "75.0 mm\r\n"},
        ValueCase{"AtInfinity", atInfinity, Basic, "AtDistance", "@ ∞\r\n"},
        ValueCase{"FocusAtInfinity", atInfinity, Basic, "FocusDistance", "∞\r\n"},
        ValueCase{"AtPresetInFeet", atPresetInFeet, Basic, "AtDistance", "@ 3'4\"\r\n"},
        ValueCase{"FocusAtPresetHasNoLine", atPresetInFeet, Basic, "FocusDistance", ""},
        ValueCase{"OffPresetInFeet", offPresetInFeetLensOut, Basic, "FocusDistance", "3'4\"\r\n"},
        ValueCase{"NoPresetAfterRecall", recalled, Basic, "AtDistance", ""},
        ValueCase{"NoPresetFocusAfterRecall", recalled, Basic, "FocusDistance", ""},
        ValueCase{"RowBeyondTheTable", [](KorvaneState& s) { s.CurrentWaarde = 31; }, Basic,
                  "AtDistance", ""},
        ValueCase{"BankBeyondTheTable",
                  [](KorvaneState& s) {
                      s.CurrentWaarde = 2;
                      s.SetupSettings.MemBank = 7;
                  },
                  Basic, "AtDistance", ""},
        ValueCase{"EngineDate", nothing, Zoom, "Date", "07/03/2024\r\n"},
        ValueCase{"EngineTime", nothing, Basic, "time", "14:05:09\r\n"},
        ValueCase{"Version", nothing, Basic, "Version", "V 1.0.6\r\n"},
        ValueCase{"UnitFeet", atPresetInFeet, Basic, "Unit", "Feet and inches\r\n"},
        ValueCase{"ZoomPoints",
                  [](KorvaneState& s) {
                      s.ZTNummer = 2;
                      // Each entry is a focal length and a deviation. Focal lengths print with one
                      // decimal, deviations with three and no plus sign, so 0.0125 becomes "0.013
                      // mm".
                      s.ZoomTrack[0] = {24.0, 0.0125};
                      s.ZoomTrack[1] = {35.5, -0.25};
                  },
                  Zoom, "ZTFocal", "24.0 mm\r\n35.5 mm\r\n"},
        ValueCase{"ZoomDeviations",
                  [](KorvaneState& s) {
                      s.ZTNummer = 2;
                      s.ZoomTrack[0] = {24.0, 0.0125};
                      s.ZoomTrack[1] = {35.5, -0.25};
                  },
                  Zoom, "ZTDeviation", "0.013 mm\r\n-0.250 mm\r\n"},
        ValueCase{"ScaleCheckNotRun", nothing, Basic, "ScaleCheckSummary", "Not run\r\n"},
        ValueCase{"ScaleCheckSummary", scaleChecked, Basic, "ScaleCheckSummary",
                  "Bank 2, metre marks, focal length 50.0 mm; within 0.50 of the depth of field "
                  "at f/2 with a circle of confusion of 0.025 mm\r\n"},
        ValueCase{"ScaleCheckMarks", scaleChecked, Basic, "ScaleCheckMark",
                  "1.20\r\n3.00\r\n5.00\r\n"},
        ValueCase{"ScaleCheckMeasured", scaleChecked, Basic, "ScaleCheckMeasured",
                  "1204 mm\r\n2950 mm\r\n-\r\n"},
        ValueCase{"ScaleCheckErrors", scaleChecked, Basic, "ScaleCheckErrorMm",
                  "+4.4 mm\r\n-50.0 mm\r\n-\r\n"},
        ValueCase{"ScaleCheckDepths", scaleChecked, Basic, "ScaleCheckErrorDof",
                  "+0.12\r\n-0.81\r\n-\r\n"},
        ValueCase{"ScaleCheckMeasuredAtInfinity", scaleCheckedAtInfinity, Basic,
                  "ScaleCheckMeasured", "∞\r\n"},
        ValueCase{"ScaleCheckErrorAtInfinity", scaleCheckedAtInfinity, Basic, "ScaleCheckErrorMm",
                  "+∞\r\n"},
        ValueCase{"ScaleCheckVerdicts", scaleChecked, Basic, "ScaleCheckVerdict",
                  "within\r\nOUTSIDE\r\nnot measured\r\n"},
        ValueCase{"UnknownName", nothing, Basic, "Nope", std::nullopt}),
    [](const ::testing::TestParamInfo<ValueCase>& info) { return info.param.name; });

// Unlike ValueCase, the expectation is never nullopt, because every name here is known.
struct SinceCase {
    const char* name;
    bool checked;                        // a focus-scale check is in the state
    std::optional<SinceLastCheck> since; // the lens's check before it
    const char* variable;
    std::string expected;
};

void PrintTo(const SinceCase& c, std::ostream* out) {
    *out << c.name;
}

class ReportSinceLastCheck : public ::testing::TestWithParam<SinceCase> {};

TEST_P(ReportSinceLastCheck, GivesWhenAndWhereAndEachMarksChange) {
    const SinceCase& c = GetParam();
    KorvaneState state;
    if (c.checked) {
        scaleChecked(state);
    }
    // Only the state and locale are set. The earlier check and the missing-check text are filled
    // in afterwards, because they vary per case.
    ReportContext context{.state = state,
                          .locale = QLocale(QLocale::English, QLocale::UnitedKingdom)};
    context.since_last_check = c.since;
    // When since is nullopt, this text follows "Since the last check: " in the summary.
    context.since_last_check_missing = "none kept for this lens";
    EXPECT_EQ(ReportValue(context, c.variable), c.expected);
}

// Three marks as the report's rows: one changed in mm, one whose error was infinite in one of
// the checks (changed in depths of field only), one measured in only one of them.
SinceLastCheck earlierCheck() {
    // change_mm 1.5 prints as "+1.5 mm". A mark with only change_dof prints as "+0.25 DOF", and
    // one with neither prints "-". checked_at appears as "01/03/2024 09:30" in the UK locale.
    return SinceLastCheck{
        .checked_at = QDateTime(QDate(2024, 3, 1), QTime(9, 30)),
        .station_name = "bench-2",
        .changes = {MarkChange{.mark = "1.20", .change_mm = 1.5, .change_dof = 0.04},
                    MarkChange{.mark = "3.00", .change_dof = 0.25}, MarkChange{.mark = "5.00"}},
    };
}

// Without a scale check in the state, the summary is empty even when an earlier check exists.
// Without an earlier check, the change column is empty rather than a row of dashes.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReportSinceLastCheck,
    ::testing::Values(
        SinceCase{"NothingWithoutACheck", false, earlierCheck(), "SinceLastCheckSummary", ""},
        SinceCase{"WhyThereIsNone", true, std::nullopt, "SinceLastCheckSummary",
                  "Since the last check: none kept for this lens\r\n"},
        SinceCase{"WhenAndWhere", true, earlierCheck(), "SinceLastCheckSummary",
                  "Since the last check: 01/03/2024 09:30, station bench-2\r\n"},
        SinceCase{"ChangePerMark", true, earlierCheck(), "SinceLastCheckChange",
                  "+1.5 mm\r\n+0.25 DOF\r\n-\r\n"},
        SinceCase{"NoColumnWithoutAnEarlierCheck", true, std::nullopt, "SinceLastCheckChange", ""}),
    [](const ::testing::TestParamInfo<SinceCase>& info) { return info.param.name; });

// The target position: the nearest collimator preset first when the lens is in, off a preset.
TEST(ReportPosition, NamesTheNearestPresetOnlyOffAPresetWithTheLensIn) {
    // 239000 lies short of row 2's position 239785, and the lens is in, so the value starts with a
    // "<1.00" line naming the nearest preset.
    KorvaneState state;
    fillTable(state);
    state.TargetLocation = 239000;
    state.IOWaarden.CollimatorLens = true;
    const ReportContext context{.state = state};
    // The expected millimetres come from CalcTargetToDistance itself, written with three decimals,
    // so the test does not depend on the conversion's numbers.
    const std::string distance =
        QString::number(CalcTargetToDistance(state, 239000), 'f', 3).toStdString() + " mm\r\n";
    EXPECT_EQ(frxReport1GetValue(context, "position"), "<1.00\r\n" + distance);
    EXPECT_EQ(frxReport1GetValue(context, "FocusDistance"), "<1.00\r\n");
    // Once at preset row 2, the nearest-preset line is dropped and only the distance remains.
    state.FocusAtPreset = true;
    state.CurrentWaarde = 2;
    EXPECT_EQ(frxReport1GetValue(context, "position"), distance);
}

TEST(ReportZoomPoints, NeverMoreThanTheTableHolds) {
    KorvaneState state;
    // 40 points are asked for, but only 25 lines come back, and the last one is "24".
    state.ZTNummer = 40;
    const ReportContext context{.state = state, .version = ReportVersion::ZoomFocus};
    const std::string points = ReportValue(context, "ZTPoint").value();
    EXPECT_EQ(std::count(points.begin(), points.end(), '\n'), 25);
    EXPECT_TRUE(points.ends_with("24\r\n"));
}

} // namespace
} // namespace korvane
