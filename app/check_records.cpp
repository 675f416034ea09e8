/*
 * Assembles check records from the bench state. NewCheckRecord fills the fields that every check
 * shares: the lens key, make and model, UTC time, bench identity, and mount and collimator states.
 * Each kind-specific function starts from that record and adds its own results. Scale marks and
 * zoom points are copied row by row into record types. The auto-focus record takes its outcome
 * from how the run ended.
 */
#include "app/check_records.h"

#include "display/bf_offset.h"
#include "display/through_focus_plot.h"
#include "focus/auto_focus.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace korvane {

namespace {

std::string mountState(const IORecord& io) {
    // Short is tested before long, so a mount with both flags set reads "short", and one with
    // neither reads "none".
    return io.MODShort ? "short" : io.MODLong ? "long" : "none";
}

const char* verdictText(ScaleVerdict verdict) {
    switch (verdict) {
    case ScaleVerdict::Within:
        return "within";
    case ScaleVerdict::Outside:
        return "outside";
    case ScaleVerdict::NotMeasured:
        break;
    }
    // NotMeasured breaks to this shared return, and so does any value outside the enumerators.
    return "not measured";
}

} // namespace

LensKey LensOnBench(const KorvaneState& state, double focal_length_mm) {
    // The serial number is keyed as its decimal text.
    return LensKey{
        .serial_number = state.LensSerialNumber ? std::to_string(*state.LensSerialNumber) : "",
        .focal_length_mm = focal_length_mm,
    };
}

CheckRecord NewCheckRecord(const KorvaneState& state, const BenchIdentity& bench, CheckKind kind,
                           CheckOutcome outcome, const QDateTime& at) {
    CheckRecord record;
    record.lens = LensOnBench(state, state.Meting.FocalLenght);
    record.make_model = state.LensMakeModel;
    // Converted to UTC so that every record's time is in one zone, whatever the bench's local
    // setting.
    record.checked_at = at.toUTC();
    record.station_name = bench.station_name;
    record.operator_name = bench.operator_name;
    record.program_version = bench.program_version;
    record.mount_state = mountState(state.IOWaarden);
    record.collimator_state = state.IOWaarden.CollimatorLens ? "lens in" : "lens out";
    record.kind = kind;
    record.outcome = outcome;
    return record;
}

std::vector<RecordedScaleMark> RecordedMarks(const ScaleCheckResult& check) {
    std::vector<RecordedScaleMark> marks;
    marks.reserve(check.rows.size());
    for (const ScaleCheckRow& row : check.rows) {
        RecordedScaleMark mark;
        mark.mark = row.mark;
        mark.mark_distance_mm = row.mark_mm;
        mark.verdict = verdictText(row.verdict);
        mark.tolerance_in_depths_of_field = check.tolerance_dof;
        // An unmeasured mark keeps the measured and error fields at the record type's defaults, so
        // only judged marks carry numbers.
        if (row.verdict != ScaleVerdict::NotMeasured) {
            mark.measured_mm = row.measured_mm;
            mark.error_mm = row.error_mm;
            mark.error_in_depths_of_field = row.error_dof;
        }
        marks.push_back(std::move(mark));
    }
    return marks;
}

CheckRecord ScaleCheckRecord(const KorvaneState& state, const BenchIdentity& bench,
                             bool all_marks_tried, const QDateTime& at) {
    CheckRecord record =
        NewCheckRecord(state, bench, CheckKind::ScaleCheck,
                       all_marks_tried ? CheckOutcome::Completed : CheckOutcome::Cancelled, at);
    // The check's own focal length: the one its distances were judged with.
    record.lens = LensOnBench(state, state.ScaleCheck.focal_length_mm);
    record.scale_marks = RecordedMarks(state.ScaleCheck);
    return record;
}

std::vector<RecordedZoomPoint> RecordedZoomPoints(const KorvaneState& state) {
    // The count is clamped to the array's range, so a negative or oversized ZTNummer never indexes
    // outside ZoomTrack. For example, -1 records no points.
    const int points = std::clamp(state.ZTNummer, 0, static_cast<int>(ZoomTrackArray::count));
    std::vector<RecordedZoomPoint> recorded;
    recorded.reserve(points);
    for (int i = 0; i < points; ++i) {
        const ZoomTrackRecord& point = state.ZoomTrack[i];
        recorded.push_back(RecordedZoomPoint{
            .focal_length_mm = point.FocalLenght,
            .position_counts = point.TargetLocation,
            .back_focus_deviation_mm = point.BFAfwijking,
        });
    }
    return recorded;
}

CheckRecord ZoomTrackCheckRecord(const KorvaneState& state, const BenchIdentity& bench,
                                 CheckOutcome outcome, const QDateTime& at) {
    CheckRecord record = NewCheckRecord(state, bench, CheckKind::ZoomTrack, outcome, at);
    record.zoom_points = RecordedZoomPoints(state);
    return record;
}

bool BackFocusShownAtInfinity(const KorvaneState& state) {
    return state.CurrentWaarde == -1 && state.SetupSettings.BFOEnabled;
}

CheckRecord BackFocusRecord(const KorvaneState& state, const BenchIdentity& bench,
                            const QDateTime& at) {
    CheckRecord record =
        NewCheckRecord(state, bench, CheckKind::BackFocusOffset, CheckOutcome::Completed, at);
    record.back_focus_offset_at_infinity_mm = ShownBackFocusOffset_mm(state);
    return record;
}

CheckRecord AutoFocusRecord(const KorvaneState& state, const BenchIdentity& bench,
                            const AutoFocus& run, const QDateTime& at) {
    const AutoFocusEnd end = run.end();
    // Focused maps to Completed and Stopped to Cancelled; every other end maps to Failed.
    const CheckOutcome outcome = end == AutoFocusEnd::Focused   ? CheckOutcome::Completed
                                 : end == AutoFocusEnd::Stopped ? CheckOutcome::Cancelled
                                                                : CheckOutcome::Failed;
    CheckRecord record = NewCheckRecord(state, bench, CheckKind::AutoFocus, outcome, at);
    if (outcome != CheckOutcome::Completed) {
        return record; // the fits may be an earlier run's
    }
    const FocusFit& h = run.horizontalFit();
    const FocusFit& v = run.verticalFit();
    // Each direction is recorded only when its fit found a peak, so a record can carry H alone, V
    // alone, both or neither.
    if (h.found()) {
        record.best_focus_h_counts = h.peak_position_counts;
    }
    if (v.found()) {
        record.best_focus_v_counts = v.peak_position_counts;
    }
    // The distance needs both peaks. For example, an H peak at 1200 counts and a V peak at 1000
    // counts pass 200 counts to TargetTravelMm.
    if (h.found() && v.found()) {
        record.h_v_distance_mm = TargetTravelMm(h.peak_position_counts - v.peak_position_counts);
    }
    return record;
}

} // namespace korvane
