/*
 * Builds check records that depend only on a sequence number, for the record tests. It also prints
 * a record field by field for gtest and reads the sequence number back out of a record.
 * SampleCheck derives every field from the number, mostly through remainders, so that neighbouring
 * numbers give different checks. SampleSequenceOf depends on operator_name being OperatorPrefix
 * followed by that number, so the two must change together.
 */
#include "tests/records/sample_records.h"

#include <array>
#include <string>

namespace korvane {

namespace {

// SampleCheck picks a kind by the sequence modulo this array's size; for example, sequence 7 gives
// index 1, ZoomTrack.
constexpr std::array<CheckKind, 6> Kinds{CheckKind::ScaleCheck,      CheckKind::ZoomTrack,
                                         CheckKind::AutoFocus,       CheckKind::ThroughFocus,
                                         CheckKind::BackFocusOffset, CheckKind::Report};

// SampleSequenceOf strips exactly this many characters before parsing, so a change here changes
// both functions.
const std::string OperatorPrefix = "writer ";

} // namespace

LensKey SampleLens() {
    return {"KV-0042", 75.0};
}

CheckRecord SampleCheck(int sequence, bool largest) {
    const double s = sequence;
    CheckRecord check;
    check.lens = SampleLens();
    check.make_model = "Sample prime 75/2, record " + std::to_string(sequence);
    // Each sequence is 60,007 ms later than the one before, so sequence 2 falls 120,014 ms after
    // the start. These odd milliseconds keep the times off whole seconds.
    check.checked_at =
        QDateTime(QDate(2026, 1, 1), QTime(8, 0), Qt::UTC).addMSecs(60'007LL * sequence);
    check.station_name = "Bench " + std::to_string(sequence % 3);
    check.operator_name = OperatorPrefix + std::to_string(sequence);
    check.program_version = "1.0." + std::to_string(sequence % 10);
    check.mount_state = sequence % 2 == 0 ? "short" : "long";
    check.collimator_state = sequence % 4 < 2 ? "lens in" : "lens out";
    check.kind = Kinds[static_cast<std::size_t>(sequence) % Kinds.size()];
    // Every fifth sequence is Cancelled: 4, 9, 14 and so on.
    check.outcome = sequence % 5 == 4 ? CheckOutcome::Cancelled : CheckOutcome::Completed;
    // Sequence 0 gives 1 mark, 19 gives 20, and 20 gives 1 again.
    const int marks = largest ? 20 : 1 + sequence % 20;
    for (int i = 0; i < marks; ++i) {
        const double distance_mm = 600.0 + 250.0 * i + s / 8;
        // Dividing by powers of two keeps these sums exact in a double. For sequence 8 and i = 0,
        // distance is 601 and error is -3 + 0.0078125 = -2.9921875.
        const double error_mm = (i - 4) * 0.75 + s / 1024;
        // The fields follow RecordedScaleMark's order: label, distance, measured, error, error per
        // depth of field, verdict, the two tolerances.
        check.scale_marks.push_back({std::to_string(i) + "." + std::to_string(sequence % 100),
                                     distance_mm, distance_mm + error_mm, error_mm,
                                     error_mm / (3.0 + i), i % 2 == 0 ? "within" : "outside", 0.5,
                                     1.5 + i * 0.25});
    }
    // Sequence 25 gives 25 points, and 26 gives none.
    const int points = largest ? 25 : sequence % 26;
    for (int i = 0; i < points; ++i) {
        check.zoom_points.push_back(
            {18.0 + 4.0 * i, 250'000LL + 1'000LL * i + sequence, 0.01 * (i - 12) + s / 4096});
    }
    check.best_focus_h_counts = 268'000.0 + s;
    check.best_focus_v_counts = 268'150.5 + s;
    check.h_v_distance_mm = -0.1505 - s / 8192;
    // For example, sequence 3 gives 0.063 - 0.05 = 0.013.
    check.back_focus_offset_at_infinity_mm = 0.021 * (sequence % 7) - 0.05;
    return check;
}

namespace {

// An absent value prints as "none", so it cannot be confused with a zero.
void printOptional(const char* name, const std::optional<double>& value, std::ostream& out) {
    out << " " << name << "=";
    if (value) {
        out << *value;
    } else {
        out << "none";
    }
}

} // namespace

void PrintTo(const CheckRecord& check, std::ostream* out) {
    std::ostream& o = *out;
    // Seventeen significant digits are enough to tell any two doubles apart. This precision stays
    // set on the stream after the call.
    o.precision(17);
    o << "{id=" << check.record_id << " serial=" << check.lens.serial_number
      << " focal_length_mm=" << check.lens.focal_length_mm << " make_model=" << check.make_model
      << " at=" << check.checked_at.toString(Qt::ISODateWithMs).toStdString()
      << " station=" << check.station_name << " operator=" << check.operator_name
      << " version=" << check.program_version << " mount=" << check.mount_state
      << " collimator=" << check.collimator_state << " kind=" << CheckKindText(check.kind)
      << " outcome=" << CheckOutcomeText(check.outcome);
    printOptional("best_focus_h_counts", check.best_focus_h_counts, o);
    printOptional("best_focus_v_counts", check.best_focus_v_counts, o);
    printOptional("h_v_distance_mm", check.h_v_distance_mm, o);
    printOptional("back_focus_offset_at_infinity_mm", check.back_focus_offset_at_infinity_mm, o);
    // Each mark goes on its own indented line, so a mismatched row is easy to find.
    for (const RecordedScaleMark& mark : check.scale_marks) {
        o << "\n  mark " << mark.mark << " distance_mm=" << mark.mark_distance_mm;
        printOptional("measured_mm", mark.measured_mm, o);
        printOptional("error_mm", mark.error_mm, o);
        printOptional("error_in_depths_of_field", mark.error_in_depths_of_field, o);
        o << " verdict=" << mark.verdict
          << " tolerance_in_depths_of_field=" << mark.tolerance_in_depths_of_field;
        printOptional("tolerance_mm", mark.tolerance_mm, o);
    }
    for (const RecordedZoomPoint& point : check.zoom_points) {
        o << "\n  zoom point focal_length_mm=" << point.focal_length_mm
          << " position_counts=" << point.position_counts
          << " back_focus_deviation_mm=" << point.back_focus_deviation_mm;
    }
    o << "}";
}

int SampleSequenceOf(const CheckRecord& check) {
    // This throws for a check whose operator_name is not OperatorPrefix followed by digits.
    return std::stoi(check.operator_name.substr(OperatorPrefix.size()));
}

} // namespace korvane
