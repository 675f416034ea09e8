#include "records/sql_record_store.h"

#include "common/numeric.h"
#include "records/record_schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

#include <cstddef>
#include <limits>

namespace korvane {

namespace {

// The first 16 bytes of every SQLite database, its terminating zero included.
constexpr char SqliteHeader[] = "SQLite format 3";

std::string textOf(const QSqlError& error) {
    return error.text().toStdString();
}

// Refuses, before SQLite sees it, a file that is no SQLite database: SQLite would only say
// so at the first read, and an empty list of tables would look like a new database.
std::string notSqliteReason(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) {
        return {};
    }
    if (!info.isFile()) {
        return "it is not a plain file";
    }
    // A file of no bytes is what SQLite leaves when a first use was ended before its first
    // write; SQLite takes it as a new database, and so do we.
    if (info.size() == 0) {
        return {};
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return "it cannot be read: " + file.errorString().toStdString();
    }
    if (file.read(sizeof SqliteHeader) !=
        QByteArray::fromRawData(SqliteHeader, sizeof SqliteHeader)) {
        return "it is not an SQLite database";
    }
    return {};
}

QString timeText(const QDateTime& time) {
    return time.toUTC().toString(Qt::ISODateWithMs);
}

long long tenthsOfMm(double focal_length_mm) {
    return Round(static_cast<long double>(focal_length_mm) * 10);
}

QVariant nullable(const std::optional<double>& value) {
    return value ? QVariant(*value) : QVariant(QMetaType::fromType<double>());
}

std::optional<double> optionalDouble(const QVariant& value) {
    if (value.isNull()) {
        return std::nullopt;
    }
    return value.toDouble();
}

std::string stdText(const QVariant& value) {
    return value.toString().toStdString();
}

// Never a null QString: Qt SQL binds that as NULL, and an empty text is a text.
QString qText(const std::string& text) {
    return text.empty() ? QString("") : QString::fromStdString(text);
}

// Runs one statement and drops its rows; empty on success, else the driver's error.
std::string execute(const QSqlDatabase& db, const char* statement) {
    QSqlQuery query(db);
    if (!query.exec(QLatin1String(statement))) {
        return textOf(query.lastError());
    }
    return {};
}

// Both back ends give doubles as doubles, never as text.
QSqlQuery queryOn(const QSqlDatabase& db) {
    QSqlQuery query(db);
    query.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    return query;
}

std::string insertCheckRow(const QSqlDatabase& db, const std::string& id,
                           const CheckRecord& check) {
    QSqlQuery query = queryOn(db);
    query.prepare(
        "INSERT INTO checks (record_id, serial_number, focal_length_tenths_mm, focal_length_mm,"
        " make_model, checked_at_utc, station_name, operator_name, program_version,"
        " mount_state, collimator_state, check_kind, outcome, scale_mark_count,"
        " zoom_point_count, best_focus_h_counts, best_focus_v_counts, h_v_distance_mm,"
        " back_focus_offset_at_infinity_mm)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    query.addBindValue(qText(id));
    query.addBindValue(qText(check.lens.serial_number));
    query.addBindValue(tenthsOfMm(check.lens.focal_length_mm));
    query.addBindValue(check.lens.focal_length_mm);
    query.addBindValue(qText(check.make_model));
    query.addBindValue(timeText(check.checked_at));
    query.addBindValue(qText(check.station_name));
    query.addBindValue(qText(check.operator_name));
    query.addBindValue(qText(check.program_version));
    query.addBindValue(qText(check.mount_state));
    query.addBindValue(qText(check.collimator_state));
    query.addBindValue(qText(std::string(CheckKindText(check.kind))));
    query.addBindValue(qText(std::string(CheckOutcomeText(check.outcome))));
    query.addBindValue(static_cast<qlonglong>(check.scale_marks.size()));
    query.addBindValue(static_cast<qlonglong>(check.zoom_points.size()));
    query.addBindValue(nullable(check.best_focus_h_counts));
    query.addBindValue(nullable(check.best_focus_v_counts));
    query.addBindValue(nullable(check.h_v_distance_mm));
    query.addBindValue(nullable(check.back_focus_offset_at_infinity_mm));
    if (!query.exec()) {
        return textOf(query.lastError());
    }
    return {};
}

std::string insertMarks(const QSqlDatabase& db, const std::string& id,
                        const std::vector<RecordedScaleMark>& marks) {
    QSqlQuery query = queryOn(db);
    query.prepare("INSERT INTO scale_marks (record_id, mark_index, mark, mark_distance_mm,"
                  " measured_mm, error_mm, error_in_depths_of_field, verdict,"
                  " tolerance_in_depths_of_field, tolerance_mm)"
                  " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (std::size_t i = 0; i < marks.size(); ++i) {
        const RecordedScaleMark& mark = marks[i];
        query.addBindValue(qText(id));
        query.addBindValue(static_cast<qlonglong>(i));
        query.addBindValue(qText(mark.mark));
        query.addBindValue(mark.mark_distance_mm);
        query.addBindValue(nullable(mark.measured_mm));
        query.addBindValue(nullable(mark.error_mm));
        query.addBindValue(nullable(mark.error_in_depths_of_field));
        query.addBindValue(qText(mark.verdict));
        query.addBindValue(mark.tolerance_in_depths_of_field);
        query.addBindValue(nullable(mark.tolerance_mm));
        if (!query.exec()) {
            return "mark " + std::to_string(i + 1) + ": " + textOf(query.lastError());
        }
    }
    return {};
}

std::string insertZoomPoints(const QSqlDatabase& db, const std::string& id,
                             const std::vector<RecordedZoomPoint>& points) {
    QSqlQuery query = queryOn(db);
    query.prepare("INSERT INTO zoom_points (record_id, point_index, focal_length_mm,"
                  " position_counts, back_focus_deviation_mm) VALUES (?, ?, ?, ?, ?)");
    for (std::size_t i = 0; i < points.size(); ++i) {
        const RecordedZoomPoint& point = points[i];
        query.addBindValue(qText(id));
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

// The check's row, then its marks and points; the caller holds the transaction.
std::string insertCheck(const QSqlDatabase& db, const std::string& id, const CheckRecord& check) {
    std::string failed = insertCheckRow(db, id, check);
    if (failed.empty()) {
        failed = insertMarks(db, id, check.scale_marks);
    }
    if (failed.empty()) {
        failed = insertZoomPoints(db, id, check.zoom_points);
    }
    return failed;
}

constexpr const char* CheckColumns =
    "SELECT record_id, serial_number, focal_length_mm, make_model, checked_at_utc,"
    " station_name, operator_name, program_version, mount_state, collimator_state, check_kind,"
    " outcome, scale_mark_count, zoom_point_count, best_focus_h_counts, best_focus_v_counts,"
    " h_v_distance_mm, back_focus_offset_at_infinity_mm FROM checks";

// Newest first; checks of the same moment in a fixed order.
constexpr const char* NewestFirst = " ORDER BY checked_at_utc DESC, record_id DESC";

struct CheckRow {
    CheckRecord check;
    long long scale_mark_count = 0;
    long long zoom_point_count = 0;
};

// The check of the query's current row, without its marks and points.
std::string readCheckRow(const QSqlQuery& query, CheckRow& row) {
    CheckRecord& check = row.check;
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
    check.kind = *kind;
    check.outcome = *outcome;
    return {};
}

std::string readMarks(const QSqlDatabase& db, CheckRow& row) {
    QSqlQuery query = queryOn(db);
    query.prepare("SELECT mark, mark_distance_mm, measured_mm, error_mm,"
                  " error_in_depths_of_field, verdict, tolerance_in_depths_of_field,"
                  " tolerance_mm FROM scale_marks WHERE record_id = ? ORDER BY mark_index");
    query.addBindValue(qText(row.check.record_id));
    if (!query.exec()) {
        return textOf(query.lastError());
    }
    while (query.next()) {
        row.check.scale_marks.push_back(
            {stdText(query.value(0)), query.value(1).toDouble(), optionalDouble(query.value(2)),
             optionalDouble(query.value(3)), optionalDouble(query.value(4)),
             stdText(query.value(5)), query.value(6).toDouble(), optionalDouble(query.value(7))});
    }
    return {};
}

std::string readZoomPoints(const QSqlDatabase& db, CheckRow& row) {
    QSqlQuery query = queryOn(db);
    query.prepare("SELECT focal_length_mm, position_counts, back_focus_deviation_mm"
                  " FROM zoom_points WHERE record_id = ? ORDER BY point_index");
    query.addBindValue(qText(row.check.record_id));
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
    std::string failed = readMarks(db, row);
    if (failed.empty()) {
        failed = readZoomPoints(db, row);
    }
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

SqlRecordStore::SqlRecordStore(const std::string& folder)
    : path_(QDir(qText(folder)).filePath(RecordsFileName).toStdString()),
      connection_name_("korvane-records-" + QUuid::createUuid().toString(QUuid::WithoutBraces)) {
    const std::string reason = open();
    if (!reason.empty()) {
        unavailable_reason_ = error(reason) + "; checks are not kept";
        db_.close();
    }
}

SqlRecordStore::~SqlRecordStore() {
    db_.close();
    db_ = QSqlDatabase();
    if (QSqlDatabase::contains(connection_name_)) {
        QSqlDatabase::removeDatabase(connection_name_);
    }
}

std::string SqlRecordStore::open() {
    const QString path = qText(path_);
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        return "its folder cannot be made";
    }
    const std::string not_sqlite = notSqliteReason(path);
    if (!not_sqlite.empty()) {
        return not_sqlite;
    }
    db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_name_);
    if (!db_.isValid()) {
        return "Qt's SQLite driver (QSQLITE) is not installed";
    }
    db_.setDatabaseName(path);
    // Another program reading the file (a backup, a second window) holds its lock briefly.
    db_.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=2000"));
    if (!db_.open()) {
        return "it cannot be opened: " + textOf(db_.lastError());
    }
    // SQLite's own catalogue: reading it finds a damaged first page before anything is
    // written. Qt's list of tables would hide that error and show an empty database.
    if (const std::string failed = execute(db_, "SELECT COUNT(*) FROM sqlite_master");
        !failed.empty()) {
        return "it is damaged: " + failed;
    }
    const std::vector<Migration> migrations = RecordMigrations();
    const SchemaFound found = FindSchema(db_, migrations);
    if (!found.refusal.empty()) {
        return found.refusal;
    }
    // Set only now that the file is known to be ours: the journal mode is written into it.
    // WAL lets a reader (a backup, the history screen) read while a check is written.
    // synchronous=FULL syncs every commit: a bench may lose its power, and a check is written
    // seldom enough that the sync is not felt.
    for (const char* pragma :
         {"PRAGMA foreign_keys = ON", "PRAGMA journal_mode = WAL", "PRAGMA synchronous = FULL"}) {
        if (const std::string failed = execute(db_, pragma); !failed.empty()) {
            return std::string(pragma) + " failed: " + failed;
        }
    }
    return ApplyMigrations(db_, migrations, found.version);
}

std::string SqlRecordStore::error(const std::string& what) const {
    return path_ + ": " + what;
}

RecordWrite SqlRecordStore::add(const CheckRecord& check) {
    if (!available()) {
        return {{}, unavailable_reason_};
    }
    if (!check.checked_at.isValid()) {
        return {{}, error("a check without its time is not kept")};
    }
    const std::string id = check.record_id.empty()
                               ? QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString()
                               : check.record_id;
    if (!db_.transaction()) {
        return {{}, error("the check cannot be stored: " + textOf(db_.lastError()))};
    }
    std::string failed = insertCheck(db_, id, check);
    if (failed.empty() && !db_.commit()) {
        failed = textOf(db_.lastError());
    }
    if (!failed.empty()) {
        db_.rollback();
        return {{}, error("the check cannot be stored: " + failed)};
    }
    return {id, {}};
}

RecordsRead SqlRecordStore::readChecks(QSqlQuery& query, std::size_t at_most) {
    RecordsRead read;
    if (!query.exec()) {
        read.error = error("the checks cannot be read: " + textOf(query.lastError()));
        return read;
    }
    std::vector<CheckRow> rows;
    while (rows.size() < at_most && query.next()) {
        CheckRow row;
        const std::string failed = readCheckRow(query, row);
        if (!failed.empty()) {
            read.error = error(failed);
            return read;
        }
        rows.push_back(std::move(row));
    }
    query.finish();
    for (CheckRow& row : rows) {
        const std::string failed = readChildren(db_, row);
        if (!failed.empty()) {
            read.error = error(failed);
            return read;
        }
        read.checks.push_back(std::move(row.check));
    }
    return read;
}

RecordsRead SqlRecordStore::checksOf(const LensKey& lens) {
    if (!available()) {
        return {{}, unavailable_reason_};
    }
    QSqlQuery query = queryOn(db_);
    query.prepare(QString::fromLatin1(CheckColumns) +
                  " WHERE serial_number = ? AND focal_length_tenths_mm = ?" +
                  QLatin1String(NewestFirst));
    query.addBindValue(qText(lens.serial_number));
    query.addBindValue(tenthsOfMm(lens.focal_length_mm));
    return readChecks(query, std::numeric_limits<std::size_t>::max());
}

RecordRead SqlRecordStore::lastCheckBefore(const LensKey& lens, CheckKind kind,
                                           const QDateTime& before) {
    if (!available()) {
        return {std::nullopt, unavailable_reason_};
    }
    QSqlQuery query = queryOn(db_);
    // The first row only is read, so no LIMIT (whose spelling differs between SQL dialects).
    query.prepare(QString::fromLatin1(CheckColumns) +
                  " WHERE serial_number = ? AND focal_length_tenths_mm = ? AND check_kind = ?"
                  " AND outcome = ? AND checked_at_utc < ?" +
                  QLatin1String(NewestFirst));
    query.addBindValue(qText(lens.serial_number));
    query.addBindValue(tenthsOfMm(lens.focal_length_mm));
    query.addBindValue(qText(std::string(CheckKindText(kind))));
    query.addBindValue(qText(std::string(CheckOutcomeText(CheckOutcome::Completed))));
    query.addBindValue(timeText(before));
    RecordsRead read = readChecks(query, 1);
    if (!read.error.empty() || read.checks.empty()) {
        return {std::nullopt, read.error};
    }
    return {std::move(read.checks.front()), {}};
}

} // namespace korvane
