#pragma once

#include "common/korvane_state.h"
#include "records/check_record.h"

#include <QDateTime>

#include <string>
#include <vector>

namespace korvane {

class AutoFocus;

// Who checks and where: the same for every check of a session.
struct BenchIdentity {
    std::string station_name;
    std::string operator_name;
    std::string program_version;
};

// The lens on the bench as its lens memory keys it: the serial number last stored or recalled
// (none yet: an empty serial) at `focal_length_mm`.
LensKey LensOnBench(const KorvaneState& state, double focal_length_mm);

// A check of `kind` that ended `at`, with the lens, the bench and the mount and collimator lens
// as they are now; the results are the caller's to add.
CheckRecord NewCheckRecord(const KorvaneState& state, const BenchIdentity& bench, CheckKind kind,
                           CheckOutcome outcome, const QDateTime& at);

// The rows of a focus-scale check as a record keeps them; the verdicts in the record's own words
// ("within", "outside", "not measured"), whatever the screen's language.
std::vector<RecordedScaleMark> RecordedMarks(const ScaleCheckResult& check);

// The record of the focus-scale check in the state. A check stopped before its last mark is
// cancelled, with the marks it measured.
CheckRecord ScaleCheckRecord(const KorvaneState& state, const BenchIdentity& bench,
                             bool all_marks_tried, const QDateTime& at);

// The record of the zoom track in the state: every stored point.
CheckRecord ZoomTrackCheckRecord(const KorvaneState& state, const BenchIdentity& bench,
                                 CheckOutcome outcome, const QDateTime& at);

// The zoom track's points as a record keeps them; none when no point is stored.
std::vector<RecordedZoomPoint> RecordedZoomPoints(const KorvaneState& state);

// Whether the target stands at ∞ with its back-focus offset shown: what a lens memory stored
// now keeps as the lens's back focus.
bool BackFocusShownAtInfinity(const KorvaneState& state);

// The record of the back-focus offset at ∞ as the focus scale shows it, shim sign included.
CheckRecord BackFocusRecord(const KorvaneState& state, const BenchIdentity& bench,
                            const QDateTime& at);

// The record of an auto-focus run that has ended: the H and V best focus and their distance
// when it focused.
CheckRecord AutoFocusRecord(const KorvaneState& state, const BenchIdentity& bench,
                            const AutoFocus& run, const QDateTime& at);

} // namespace korvane
