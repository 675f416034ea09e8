#include "records/record_schema.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace korvane {

namespace {

// Types are the standard ones both SQLite and PostgreSQL know: TEXT, INTEGER, BIGINT,
// DOUBLE PRECISION (SQLite gives it REAL affinity, the same 8-byte double). Keys are the
// record's own id text rather than an automatic number, whose syntax differs between the two
// (INTEGER PRIMARY KEY against GENERATED ... AS IDENTITY), and which a copy on a shared server
// must keep anyway. Times are ISO 8601 text in UTC of fixed width, so text order is time order
// on both.
//
// The tables are written once with a suffix to their names, so that a migration can build them
// anew beside the old ones.
QString checksTable(const QString& suffix, const char* outcomes) {
    return QStringLiteral("CREATE TABLE checks%1 ("
                          " record_id TEXT NOT NULL PRIMARY KEY,"
                          " serial_number TEXT NOT NULL,"
                          " focal_length_tenths_mm BIGINT NOT NULL,"
                          " focal_length_mm DOUBLE PRECISION NOT NULL,"
                          " make_model TEXT NOT NULL,"
                          " checked_at_utc TEXT NOT NULL,"
                          " station_name TEXT NOT NULL,"
                          " operator_name TEXT NOT NULL,"
                          " program_version TEXT NOT NULL,"
                          " mount_state TEXT NOT NULL,"
                          " collimator_state TEXT NOT NULL,"
                          " check_kind TEXT NOT NULL,"
                          " outcome TEXT NOT NULL CHECK (outcome IN (%2)),"
                          " scale_mark_count INTEGER NOT NULL,"
                          " zoom_point_count INTEGER NOT NULL,"
                          " best_focus_h_counts DOUBLE PRECISION,"
                          " best_focus_v_counts DOUBLE PRECISION,"
                          " h_v_distance_mm DOUBLE PRECISION,"
                          " back_focus_offset_at_infinity_mm DOUBLE PRECISION)")
        .arg(suffix, QLatin1String(outcomes));
}

QString checksIndex() {
    return QStringLiteral("CREATE INDEX checks_by_lens"
                          " ON checks (serial_number, focal_length_tenths_mm, checked_at_utc)");
}

QString scaleMarksTable(const QString& suffix) {
    return QStringLiteral(
               "CREATE TABLE scale_marks%1 ("
               " record_id TEXT NOT NULL REFERENCES checks%1 (record_id) ON DELETE CASCADE,"
               " mark_index INTEGER NOT NULL,"
               " mark TEXT NOT NULL,"
               " mark_distance_mm DOUBLE PRECISION NOT NULL,"
               " measured_mm DOUBLE PRECISION,"
               " error_mm DOUBLE PRECISION,"
               " error_in_depths_of_field DOUBLE PRECISION,"
               " verdict TEXT NOT NULL,"
               " tolerance_in_depths_of_field DOUBLE PRECISION NOT NULL,"
               " tolerance_mm DOUBLE PRECISION,"
               " PRIMARY KEY (record_id, mark_index))")
        .arg(suffix);
}

QString zoomPointsTable(const QString& suffix) {
    return QStringLiteral(
               "CREATE TABLE zoom_points%1 ("
               " record_id TEXT NOT NULL REFERENCES checks%1 (record_id) ON DELETE CASCADE,"
               " point_index INTEGER NOT NULL,"
               " focal_length_mm DOUBLE PRECISION NOT NULL CHECK (focal_length_mm > 0),"
               " position_counts BIGINT NOT NULL,"
               " back_focus_deviation_mm DOUBLE PRECISION NOT NULL,"
               " PRIMARY KEY (record_id, point_index))")
        .arg(suffix);
}

// A bench that sends its checks to a shared server marks here each one the server has, so that
// nothing is sent twice and every check not marked is sent, those kept before the bench was
// pointed at a server too. On a server the table stays empty.
QString sentToServerTable(const QString& suffix) {
    return QStringLiteral("CREATE TABLE checks_sent_to_server%1 ("
                          " record_id TEXT NOT NULL PRIMARY KEY"
                          " REFERENCES checks%1 (record_id) ON DELETE CASCADE,"
                          " sent_at_utc TEXT NOT NULL)")
        .arg(suffix);
}

Migration firstSchema() {
    return {1,
            {
                checksTable({}, "'completed', 'cancelled'"),
                checksIndex(),
                scaleMarksTable({}),
                zoomPointsTable({}),
            }};
}

Migration sentToServer() {
    return {2, {sentToServerTable({})}};
}

// An auto-focus run that found no focus is kept as failed, which the first schema refused.
// Neither back end changes a CHECK in place in the same words, so the four tables are built
// anew and filled from the old: the children are dropped before the checks they point to, so
// that no cascade deletes a row, and renaming the new checks table moves its children's
// references along with it.
Migration failedOutcome() {
    const QString v3 = QStringLiteral("_v3");
    const QStringList children = {QStringLiteral("scale_marks"), QStringLiteral("zoom_points"),
                                  QStringLiteral("checks_sent_to_server")};
    std::vector<QString> statements = {
        checksTable(v3, "'completed', 'cancelled', 'failed'"),
        scaleMarksTable(v3),
        zoomPointsTable(v3),
        sentToServerTable(v3),
        QStringLiteral("INSERT INTO checks_v3 SELECT * FROM checks"),
    };
    for (const QString& child : children) {
        statements.push_back(QStringLiteral("INSERT INTO %1_v3 SELECT * FROM %1").arg(child));
    }
    for (const QString& child : children) {
        statements.push_back(QStringLiteral("DROP TABLE %1").arg(child));
    }
    statements.push_back(QStringLiteral("DROP TABLE checks"));
    statements.push_back(QStringLiteral("ALTER TABLE checks_v3 RENAME TO checks"));
    for (const QString& child : children) {
        statements.push_back(QStringLiteral("ALTER TABLE %1_v3 RENAME TO %1").arg(child));
    }
    statements.push_back(checksIndex());
    return {3, std::move(statements)};
}

std::string failure(const QSqlError& error) {
    return error.text().toStdString();
}

bool exec(QSqlDatabase& db, const QString& statement, std::string& error) {
    QSqlQuery query(db);
    if (!query.exec(statement)) {
        error = failure(query.lastError());
        return false;
    }
    return true;
}

std::string applyOne(QSqlDatabase& db, const Migration& migration, bool create_version_table) {
    std::string error;
    if (create_version_table &&
        !exec(db,
              QStringLiteral("CREATE TABLE %1 (version INTEGER NOT NULL PRIMARY KEY,"
                             " applied_at_utc TEXT NOT NULL)")
                  .arg(QLatin1String(SchemaVersionTable)),
              error)) {
        return error;
    }
    for (const QString& statement : migration.statements) {
        if (!exec(db, statement, error)) {
            return error;
        }
    }
    QSqlQuery version(db);
    version.prepare(QStringLiteral("INSERT INTO %1 (version, applied_at_utc) VALUES (?, ?)")
                        .arg(QLatin1String(SchemaVersionTable)));
    version.addBindValue(migration.version);
    version.addBindValue(QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
    if (!version.exec()) {
        return failure(version.lastError());
    }
    return {};
}

// The tables where ours would be made. On a server, that is the connection's current schema
// only: Qt's list would also hold those of every other schema of the database.
std::string tablesOf(QSqlDatabase& db, QStringList& tables) {
    if (db.driverName() != QLatin1String("QPSQL")) {
        tables = db.tables(QSql::Tables);
        return {};
    }
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT table_name FROM information_schema.tables"
                                   " WHERE table_schema = current_schema()"
                                   " AND table_type = 'BASE TABLE' ORDER BY table_name"))) {
        return failure(query.lastError());
    }
    while (query.next()) {
        tables << query.value(0).toString();
    }
    return {};
}

} // namespace

std::vector<Migration> RecordMigrations() {
    return {firstSchema(), sentToServer(), failedOutcome()};
}

SchemaFound FindSchema(QSqlDatabase& db, const std::vector<Migration>& migrations) {
    QStringList tables;
    if (const std::string failed = tablesOf(db, tables); !failed.empty()) {
        return {0, "its tables cannot be listed: " + failed};
    }
    if (tables.isEmpty()) {
        return {};
    }
    if (!tables.contains(QLatin1String(SchemaVersionTable))) {
        return {0, "it holds tables of something else (" +
                       tables.join(QStringLiteral(", ")).toStdString() +
                       ") and no Korvane schema version"};
    }
    QSqlQuery query(db);
    if (!query.exec(
            QStringLiteral("SELECT MAX(version) FROM %1").arg(QLatin1String(SchemaVersionTable))) ||
        !query.next()) {
        return {0, "its schema version cannot be read: " + failure(query.lastError())};
    }
    if (query.value(0).isNull()) {
        return {0, "its schema version table is empty"};
    }
    const int version = query.value(0).toInt();
    const int known = migrations.empty() ? 0 : migrations.back().version;
    if (version > known) {
        return {version, "its schema version " + std::to_string(version) +
                             " is newer than this program knows (" + std::to_string(known) + ")"};
    }
    return {version, {}};
}

std::string ApplyMigrations(QSqlDatabase& db, const std::vector<Migration>& migrations,
                            int from_version) {
    bool has_version_table = from_version > 0;
    for (const Migration& migration : migrations) {
        if (migration.version <= from_version) {
            continue;
        }
        const std::string step = "schema version " + std::to_string(migration.version);
        if (!db.transaction()) {
            return step + " cannot begin: " + failure(db.lastError());
        }
        std::string error = applyOne(db, migration, !has_version_table);
        if (error.empty() && !db.commit()) {
            error = failure(db.lastError());
        }
        if (!error.empty()) {
            db.rollback();
            return step + " failed: " + error;
        }
        has_version_table = true;
    }
    return {};
}

} // namespace korvane
