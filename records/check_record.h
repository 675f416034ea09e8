#pragma once

#include <QDateTime>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// What a kept check was.
enum class CheckKind { ScaleCheck, ZoomTrack, AutoFocus, ThroughFocus, BackFocusOffset, Report };

// How a check ended. A cancelled check is kept with whatever it had measured; a failed one
// (auto focus that found no peak, a device lost) without results.
enum class CheckOutcome { Completed, Cancelled, Failed };

// The lens as its lens memory keys it: serial number and focal length. Checks are looked up
// by the focal length in tenths of a millimetre, as the lens memory file's name has it.
struct LensKey {
    std::string serial_number;
    double focal_length_mm = 0.0;

    bool operator==(const LensKey&) const = default;
};

// One mark of a focus-scale check.
struct RecordedScaleMark {
    std::string mark; // as engraved: "1.20", "3'4\"", "∞"
    double mark_distance_mm = 0.0;
    std::optional<double> measured_mm; // none when the mark was not reached; may be infinite
    std::optional<double> error_mm;    // measured less marked
    std::optional<double> error_in_depths_of_field;
    std::string verdict; // as the check showed it: "within", "outside", "not measured"
    double tolerance_in_depths_of_field = 0.0; // the check judges in depths of field
    std::optional<double> tolerance_mm;        // the same at this mark, for a plot in mm

    bool operator==(const RecordedScaleMark&) const = default;
};

// One zoom-track point.
struct RecordedZoomPoint {
    double focal_length_mm = 0.0;
    long long position_counts = 0; // target location where the lens focused
    double back_focus_deviation_mm = 0.0;

    bool operator==(const RecordedZoomPoint&) const = default;
};

// One check of one lens on one bench, with its results. Units are in the names.
struct CheckRecord {
    std::string record_id; // made by the store when empty; one id a check, wherever it is kept
    LensKey lens;
    std::string make_model; // free text
    QDateTime checked_at;   // kept in UTC, to the millisecond
    std::string station_name;
    std::string operator_name;
    std::string program_version;
    std::string mount_state;      // "short", "long", "none"
    std::string collimator_state; // "lens in", "lens out"
    CheckKind kind = CheckKind::ScaleCheck;
    CheckOutcome outcome = CheckOutcome::Completed;

    std::vector<RecordedScaleMark> scale_marks;
    std::vector<RecordedZoomPoint> zoom_points;
    std::optional<double> best_focus_h_counts;
    std::optional<double> best_focus_v_counts;
    std::optional<double> h_v_distance_mm; // H less V
    std::optional<double> back_focus_offset_at_infinity_mm;

    bool operator==(const CheckRecord&) const = default;
};

// The words a kind and an outcome are kept as: readable by a workshop's own queries.
std::string_view CheckKindText(CheckKind kind);
std::optional<CheckKind> CheckKindOfText(std::string_view text);
std::string_view CheckOutcomeText(CheckOutcome outcome);
std::optional<CheckOutcome> CheckOutcomeOfText(std::string_view text);

} // namespace korvane
