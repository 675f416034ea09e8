/*
 * Checks are written to and read from three tables over one Qt SQL connection. A check's row also
 * stores how many marks and zoom points it has. Reading compares those counts with the child rows
 * it finds. Writing inserts the parent row first, and its children only if that row was added.
 * Reading collects every selected parent row, closes that query, and then fetches the children of
 * each row with separate queries.
 */
#include "records/check_rows.h"

#include "common/numeric.h"

#include <QSqlError>
#include <QVariant>

#include <optional>

namespace korvane {

namespace {

std::string textOf(const QSqlError& error) {
    return error.text().toStdString();
}

// A null typed as double lets the driver bind a NULL of the column's type instead of an untyped
// one.
QVariant nullable(const std::optional<double>& value) {
    return value ? QVariant(*value) : QVariant(QMetaType::fromType<double>());
}

// A NULL column becomes none, never 0.0.
std::optional<double> optionalDouble(const QVariant& value) {
    if (value.isNull()) {
        return std::nullopt;
    }
    return value.toDouble();
}

std::string stdText(const QVariant& value) {
    return value.toString().toStdString();
}

std::string insertCheckRow(const QSqlDatabase& db, const std::string& id, const CheckRecord& check,
                           SameIdFound same_id, bool& inserted) {
    QSqlQuery query = QueryOn(db);
    // ON CONFLICT ... DO NOTHING is read alike by SQLite (3.24 on) and PostgreSQL (9.5 on): the
    // id is looked up and the row added, or not, within the caller's transaction.
    const QString on_same_id = same_id == SameIdFound::KeepTheOneThere
                                   ? QStringLiteral(" ON CONFLICT (record_id) DO NOTHING")
                                   : QString();
    // QString's operator+ appends the optional conflict clause to the statement.
    query.prepare(
        "INSERT INTO checks (record_id, serial_number, focal_length_tenths_mm, focal_length_mm,"
        " make_model, checked_at_utc, station_name, operator_name, program_version,"
        " mount_state, collimator_state, check_kind, outcome, scale_mark_count,"
        " zoom_point_count, best_focus_h_counts, best_focus_v_counts, h_v_distance_mm,"
        " back_focus_offset_at_infinity_mm)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)" +
        on_same_id);
    // The bind order follows the column list: nineteen values for nineteen placeholders.
    query.addBindValue(SqlText(id));
    query.addBindValue(SqlText(check.lens.serial_number));
    // The rounded tenths are stored beside the exact length so lookups compare integers, e.g. 50
    // mm gives 500.
    query.addBindValue(TenthsOfMm(check.lens.focal_length_mm));
    query.addBindValue(check.lens.focal_length_mm);
    query.addBindValue(SqlText(check.make_model));
    query.addBindValue(UtcTimeText(check.checked_at));
    query.addBindValue(SqlText(check.station_name));
    query.addBindValue(SqlText(check.operator_name));
    query.addBindValue(SqlText(check.program_version));
    query.addBindValue(SqlText(check.mount_state));
    query.addBindValue(SqlText(check.collimator_state));
    query.addBindValue(SqlText(std::string(CheckKindText(check.kind))));
    query.addBindValue(SqlText(std::string(CheckOutcomeText(check.outcome))));
    // The counts let readChildren detect child rows that are missing.
    query.addBindValue(static_cast<qlonglong>(check.scale_marks.size()));
    query.addBindValue(static_cast<qlonglong>(check.zoom_points.size()));
    query.addBindValue(nullable(check.best_focus_h_counts));
    query.addBindValue(nullable(check.best_focus_v_counts));
    query.addBindValue(nullable(check.h_v_distance_mm));
    query.addBindValue(nullable(check.back_focus_offset_at_infinity_mm));
    if (!query.exec()) {
        return textOf(query.lastError());
    }
    // ON CONFLICT (record_id) needs a unique constraint, so with Refuse a duplicate id makes exec
    // fail. With KeepTheOneThere it affects 0 rows, which leaves inserted false.
    inserted = query.numRowsAffected() == 1;
    return {};
}

std::string insertMarks(const QSqlDatabase& db, const std::string& id,
                        const std::vector<RecordedScaleMark>& marks) {
    QSqlQuery query = QueryOn(db);
    query.prepare("INSERT INTO scale_marks (record_id, mark_index, mark, mark_distance_mm,"
                  " measured_mm, error_mm, error_in_depths_of_field, verdict,"
                  " tolerance_in_depths_of_field, tolerance_mm)"
                  " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (std::size_t i = 0; i < marks.size(); ++i) {
        const RecordedScaleMark& mark = marks[i];
        query.addBindValue(SqlText(id));
        // The position is stored so readMarks can restore the order with ORDER BY mark_index.
        query.addBindValue(static_cast<qlonglong>(i));
        query.addBindValue(SqlText(mark.mark));
        query.addBindValue(mark.mark_distance_mm);
        query.addBindValue(nullable(mark.measured_mm));
        query.addBindValue(nullable(mark.error_mm));
        query.addBindValue(nullable(mark.error_in_depths_of_field));
        query.addBindValue(SqlText(mark.verdict));
        query.addBindValue(mark.tolerance_in_depths_of_field);
        query.addBindValue(nullable(mark.tolerance_mm));
        if (!query.exec()) {
            // The error names the mark counting from 1, e.g. the first mark is "mark 1".
            return "mark " + std::to_string(i + 1) + ": " + textOf(query.lastError());
        }
    }
    return {};
}

std::string insertZoomPoints(const QSqlDatabase& db, const std::string& id,
                             const std::vector<RecordedZoomPoint>& points) {
    QSqlQuery query = QueryOn(db);
    query.prepare("INSERT INTO zoom_points (record_id, point_index, focal_length_mm,"
                  " position_counts, back_focus_deviation_mm) VALUES (?, ?, ?, ?, ?)");
    for (std::size_t i = 0; i < points.size(); ++i) {
        const RecordedZoomPoint& point = points[i];
        query.addBindValue(SqlText(id));
        query.addBindValue(static_cast<qlonglong>(i));
        query.addBindValue(point.focal_length_mm);
        query.addBindValue(static_cast<qlonglong>(point.position_counts));
        query.addBindValue(point.back_focus_deviation_mm);
        if (!query.exec()) {
            return "zoom point " + std::to_string(i + 1) + ": " + textOf(query.lastError());
        }
    }
    return {};
}

// The stored counts travel beside the record until readChildren compares them.
struct CheckRow {
    CheckRecord check;
    long long scale_mark_count = 0;
    long long zoom_point_count = 0;
};

// The check of the query's current row, without its marks and points.
std::string readCheckRow(const QSqlQuery& query, CheckRow& row) {
    CheckRecord& check = row.check;
    // The indexes follow SelectCheckColumns, which omits focal_length_tenths_mm, so index 2 is the
    // exact focal length.
    check.record_id = stdText(query.value(0));
    check.lens.serial_number = stdText(query.value(1));
    check.lens.focal_length_mm = query.value(2).toDouble();
    check.make_model = stdText(query.value(3));
    check.checked_at = QDateTime::fromString(query.value(4).toString(), Qt::ISODateWithMs);
    check.station_name = stdText(query.value(5));
    check.operator_name = stdText(query.value(6));
    check.program_version = stdText(query.value(7));
    check.mount_state = stdText(query.value(8));
    check.collimator_state = stdText(query.value(9));
    const std::optional<CheckKind> kind = CheckKindOfText(stdText(query.value(10)));
    const std::optional<CheckOutcome> outcome = CheckOutcomeOfText(stdText(query.value(11)));
    row.scale_mark_count = query.value(12).toLongLong();
    row.zoom_point_count = query.value(13).toLongLong();
    check.best_focus_h_counts = optionalDouble(query.value(14));
    check.best_focus_v_counts = optionalDouble(query.value(15));
    check.h_v_distance_mm = optionalDouble(query.value(16));
    check.back_focus_offset_at_infinity_mm = optionalDouble(query.value(17));
    // All three checks below run only after every field has been read, and each error names the
    // check by its id.
    const std::string named = "check " + check.record_id + ": ";
    if (!check.checked_at.isValid()) {
        return named + "its time \"" + stdText(query.value(4)) + "\" is no time";
    }
    if (!kind) {
        return named + "its kind \"" + stdText(query.value(10)) + "\" is unknown";
    }
    if (!outcome) {
        return named + "its outcome \"" + stdText(query.value(11)) + "\" is unknown";
    }
    // Kind and outcome are assigned only once both have parsed; on error they keep their defaults.
    check.kind = *kind;
    check.outcome = *outcome;
    return {};
}

std::string readMarks(const QSqlDatabase& db, CheckRow& row) {
    QSqlQuery query = QueryOn(db);
    query.prepare("SELECT mark, mark_distance_mm, measured_mm, error_mm,"
                  " error_in_depths_of_field, verdict, tolerance_in_depths_of_field,"
                  " tolerance_mm FROM scale_marks WHERE record_id = ? ORDER BY mark_index");
    query.addBindValue(SqlText(row.check.record_id));
    if (!query.exec()) {
        return textOf(query.lastError());
    }
    while (query.next()) {
        // These braced values are positional: their order must match the members of
        // RecordedScaleMark.
        row.check.scale_marks.push_back(
            {stdText(query.value(0)), query.value(1).toDouble(), optionalDouble(query.value(2)),
             optionalDouble(query.value(3)), optionalDouble(query.value(4)),
             stdText(query.value(5)), query.value(6).toDouble(), optionalDouble(query.value(7))});
    }
    return {};
}

std::string readZoomPoints(const QSqlDatabase& db, CheckRow& row) {
    QSqlQuery query = QueryOn(db);
    query.prepare("SELECT focal_length_mm, position_counts, back_focus_deviation_mm"
                  " FROM zoom_points WHERE record_id = ? ORDER BY point_index");
    query.addBindValue(SqlText(row.check.record_id));
    if (!query.exec()) {
        return textOf(query.lastError());
    }
    while (query.next()) {
        row.check.zoom_points.push_back(
            {query.value(0).toDouble(), query.value(1).toLongLong(), query.value(2).toDouble()});
    }
    return {};
}

// The marks and points of a check; fewer than its row counts means rows were lost.
std::string readChildren(const QSqlDatabase& db, CheckRow& row) {
    // Zoom points are read only if the marks were read.
    std::string failed = readMarks(db, row);
    if (failed.empty()) {
        failed = readZoomPoints(db, row);
    }
    // e.g. a row that counts 5 marks but has 4 mark rows gives "check X has 4 of its 5 marks and 0
    // of its 0 zoom points".
    if (failed.empty() &&
        (static_cast<long long>(row.check.scale_marks.size()) != row.scale_mark_count ||
         static_cast<long long>(row.check.zoom_points.size()) != row.zoom_point_count)) {
        failed = "check " + row.check.record_id + " has " +
                 std::to_string(row.check.scale_marks.size()) + " of its " +
                 std::to_string(row.scale_mark_count) + " marks and " +
                 std::to_string(row.check.zoom_points.size()) + " of its " +
                 std::to_string(row.zoom_point_count) + " zoom points";
    }
    return failed;
}

} // namespace

QString SqlText(const std::string& text) {
    // A literal "" is empty but not null, so it binds as empty text.
    return text.empty() ? QString("") : QString::fromStdString(text);
}

// Times are converted to UTC first, so times written with different offsets still sort correctly
// as text.
QString UtcTimeText(const QDateTime& time) {
    return time.toUTC().toString(Qt::ISODateWithMs);
}

long long TenthsOfMm(double focal_length_mm) {
    // Round comes from common/numeric.h; the value is widened to long double before the product,
    // e.g. 85 mm gives 850.
    return Round(static_cast<long double>(focal_length_mm) * 10);
}

QSqlQuery QueryOn(const QSqlDatabase& db) {
    QSqlQuery query(db);
    // Low precision makes drivers return doubles as doubles rather than as text.
    query.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    return query;
}

std::string InsertCheck(const QSqlDatabase& db, const std::string& id, const CheckRecord& check,
                        SameIdFound same_id, bool& inserted) {
    // Cleared first so that any early failure leaves it false.
    inserted = false;
    std::string failed = insertCheckRow(db, id, check, same_id, inserted);
    // Children are added only for a newly inserted row; an id already present adds nothing.
    if (failed.empty() && inserted) {
        failed = insertMarks(db, id, check.scale_marks);
    }
    if (failed.empty() && inserted) {
        failed = insertZoomPoints(db, id, check.zoom_points);
    }
    return failed;
}

std::string ReadChecks(const QSqlDatabase& db, QSqlQuery& query, std::size_t at_most,
                       std::vector<CheckRecord>& checks) {
    // The caller prepares the query and binds its values; this function only runs it.
    if (!query.exec()) {
        return "the checks cannot be read: " + textOf(query.lastError());
    }
    std::vector<CheckRow> rows;
    // at_most is tested first so that no row beyond the limit is fetched.
    while (rows.size() < at_most && query.next()) {
        CheckRow row;
        if (const std::string failed = readCheckRow(query, row); !failed.empty()) {
            return failed;
        }
        rows.push_back(std::move(row));
    }
    // The select is finished before the child queries run on the same connection, which is why the
    // parent rows are collected first.
    query.finish();
    for (CheckRow& row : rows) {
        // The first failure stops the loop; checks then keeps the checks already appended.
        if (const std::string failed = readChildren(db, row); !failed.empty()) {
            return failed;
        }
        checks.push_back(std::move(row.check));
    }
    return {};
}

} // namespace korvane
