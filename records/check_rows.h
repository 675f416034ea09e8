#pragma once

#include "records/check_record.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <cstddef>
#include <string>
#include <vector>

namespace korvane {

// A check as rows of the records schema, the same on every back end: its row in `checks`, its
// marks in `scale_marks`, its points in `zoom_points`.

// Never a null QString: Qt SQL binds that as NULL, and an empty text is a text.
QString SqlText(const std::string& text);
// ISO 8601 in UTC, to the millisecond: of fixed width, so text order is time order.
QString UtcTimeText(const QDateTime& time);
// How checks are looked up by focal length.
long long TenthsOfMm(double focal_length_mm);
// A query that gives doubles as doubles, never as text, on every driver.
QSqlQuery QueryOn(const QSqlDatabase& db);

// What to do when the database has a check of the same id.
enum class SameIdFound { Refuse, KeepTheOneThere };

// Inserts the check's row, then its marks and points; the caller holds the transaction. Empty
// on success, else the driver's error with the row that failed. With KeepTheOneThere, a check
// whose id is there already is left as it is and `inserted` is false.
std::string InsertCheck(const QSqlDatabase& db, const std::string& id, const CheckRecord& check,
                        SameIdFound same_id, bool& inserted);

// The columns of a check's row, to be followed by WHERE and an order.
inline constexpr const char* SelectCheckColumns =
    "SELECT record_id, serial_number, focal_length_mm, make_model, checked_at_utc,"
    " station_name, operator_name, program_version, mount_state, collimator_state, check_kind,"
    " outcome, scale_mark_count, zoom_point_count, best_focus_h_counts, best_focus_v_counts,"
    " h_v_distance_mm, back_focus_offset_at_infinity_mm FROM checks";

// Newest first; checks of the same moment in a fixed order.
inline constexpr const char* NewestFirst = " ORDER BY checked_at_utc DESC, record_id DESC";
inline constexpr const char* OldestFirst = " ORDER BY checked_at_utc, record_id";

// Runs a prepared query of SelectCheckColumns and reads the first `at_most` checks it selects,
// each with its marks and points. Empty on success, else why; a check with fewer marks or
// points than its row counts is an error, not a shorter check.
std::string ReadChecks(const QSqlDatabase& db, QSqlQuery& query, std::size_t at_most,
                       std::vector<CheckRecord>& checks);

} // namespace korvane
