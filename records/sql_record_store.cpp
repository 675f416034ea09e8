#include "records/sql_record_store.h"

#include "records/check_rows.h"
#include "records/record_schema.h"
#include "records/server_connection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QThread>
#include <QUuid>
#include <QVariant>

#include <limits>

namespace korvane {

namespace {

// The first 16 bytes of every SQLite database, its terminating zero included.
constexpr char SqliteHeader[] = "SQLite format 3";

// A file's schema is tried again this often when another program makes it at the same time:
// once per migration the other can be ahead by, and one more.
constexpr int migration_attempts = 4;

// Any number of this program's own: benches opening one server at once take turns at finding
// and migrating its schema, so that two never make the same tables.
constexpr long long SchemaLockKey = 0x4b6f7276616e65; // "Korvane"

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

// Runs one statement and drops its rows; empty on success, else the driver's error.
// SQLite's result code for a file another connection holds; extended codes keep it in their low
// byte.
constexpr int SqliteBusy = 5;

std::string execute(const QSqlDatabase& db, const char* statement) {
    QSqlQuery query(db);
    if (!query.exec(QLatin1String(statement))) {
        return textOf(query.lastError());
    }
    return {};
}

// A statement that must take the whole file, such as a journal mode's change, gets "database is
// locked" at once, without SQLite's busy wait, while another program opening the same new file
// is between the steps of making it: tried again until that program's step is done.
std::string executeWhenFree(const QSqlDatabase& db, const char* statement) {
    constexpr int attempts = 40;
    constexpr unsigned long pause_ms = 50;
    std::string failed;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        QSqlQuery query(db);
        if (query.exec(QLatin1String(statement))) {
            return {};
        }
        failed = textOf(query.lastError());
        if ((query.lastError().nativeErrorCode().toInt() & 0xff) != SqliteBusy) {
            break;
        }
        QThread::msleep(pause_ms);
    }
    return failed;
}

std::string newId() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
}

} // namespace

SqlRecordStore::SqlRecordStore(const std::string& folder)
    : SqlRecordStore(RecordsInFolder(folder)) {}

SqlRecordStore::SqlRecordStore(const RecordLocation& location)
    : connection_name_("korvane-records-" + QUuid::createUuid().toString(QUuid::WithoutBraces)) {
    std::string reason;
    if (location.back_end == RecordBackEnd::SqliteFile) {
        path_ = QDir(SqlText(location.where)).filePath(RecordsFileName).toStdString();
        place_ = path_;
        reason = openFile();
        if (!reason.empty()) {
            reason += "; checks are not kept";
        }
    } else {
        place_ = "the records server (" + ServerConnectionShown(location.where) + ")";
        reason = openServer(location.where);
    }
    if (!reason.empty()) {
        unavailable_reason_ = error(reason);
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

std::string SqlRecordStore::openFile() {
    const QString path = SqlText(path_);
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
        if (const std::string failed = executeWhenFree(db_, pragma); !failed.empty()) {
            return std::string(pragma) + " failed: " + failed;
        }
    }
    // Two programs may open a new file at the same moment (a bench and a backup, two windows):
    // a step that finds its tables made by the other reads the version again and goes on from
    // there, as long as the other got further.
    int version = found.version;
    std::string failed;
    for (int attempt = 0; attempt < migration_attempts; ++attempt) {
        failed = ApplyMigrations(db_, migrations, version);
        if (failed.empty()) {
            return {};
        }
        const SchemaFound again = FindSchema(db_, migrations);
        if (!again.refusal.empty()) {
            return again.refusal;
        }
        if (again.version <= version) {
            break;
        }
        version = again.version;
    }
    return failed;
}

std::string SqlRecordStore::openServer(const std::string& connection) {
    const ServerConnection parsed = ParseServerConnection(connection);
    if (!parsed.refusal.empty()) {
        return parsed.refusal;
    }
    db_ = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection_name_);
    if (!db_.isValid()) {
        return "Qt's PostgreSQL driver (QPSQL) is not installed";
    }
    // Every key goes through the options, as written; what the string leaves out, libpq takes
    // from its environment (PGHOST, PGUSER, ...) and the password from .pgpass or PGPASSWORD.
    db_.setConnectOptions(parsed.driver_options);
    if (!db_.open()) {
        return "it cannot be reached: " + textOf(db_.lastError());
    }
    const QString lock = QString::number(SchemaLockKey);
    if (const std::string failed =
            execute(db_, qPrintable("SELECT pg_advisory_lock(" + lock + ")"));
        !failed.empty()) {
        return "its schema cannot be locked: " + failed;
    }
    const std::vector<Migration> migrations = RecordMigrations();
    const SchemaFound found = FindSchema(db_, migrations);
    std::string reason = found.refusal;
    if (reason.empty()) {
        reason = ApplyMigrations(db_, migrations, found.version);
    }
    // Closing the connection would release the lock too, but a store that is used keeps it.
    if (const std::string failed =
            execute(db_, qPrintable("SELECT pg_advisory_unlock(" + lock + ")"));
        !failed.empty() && reason.empty()) {
        reason = "its schema lock cannot be released: " + failed;
    }
    return reason;
}

std::string SqlRecordStore::error(const std::string& what) const {
    return place_ + ": " + what;
}

RecordDelivery SqlRecordStore::write(const CheckRecord& check, const std::string& id,
                                     bool keep_one_there) {
    if (!available()) {
        return {Delivery::Added, unavailable_reason_};
    }
    if (!check.checked_at.isValid()) {
        return {Delivery::Added, error("a check without its time is not kept")};
    }
    if (!db_.transaction()) {
        return {Delivery::Added, error("the check cannot be stored: " + textOf(db_.lastError()))};
    }
    bool inserted = false;
    std::string failed =
        InsertCheck(db_, id, check,
                    keep_one_there ? SameIdFound::KeepTheOneThere : SameIdFound::Refuse, inserted);
    if (failed.empty() && !db_.commit()) {
        failed = textOf(db_.lastError());
    }
    if (!failed.empty()) {
        db_.rollback();
        return {Delivery::Added, error("the check cannot be stored: " + failed)};
    }
    return {inserted ? Delivery::Added : Delivery::AlreadyThere, {}};
}

RecordWrite SqlRecordStore::add(const CheckRecord& check) {
    const std::string id = check.record_id.empty() ? newId() : check.record_id;
    const RecordDelivery written = write(check, id, false);
    if (!written.delivered()) {
        return {{}, written.error};
    }
    return {id, {}};
}

RecordDelivery SqlRecordStore::deliver(const CheckRecord& check) {
    if (available() && check.record_id.empty()) {
        return {Delivery::Added, error("a check sent on without its id is not kept")};
    }
    return write(check, check.record_id, true);
}

RecordsRead SqlRecordStore::readChecks(QSqlQuery& query, std::size_t at_most) {
    RecordsRead read;
    if (const std::string failed = ReadChecks(db_, query, at_most, read.checks); !failed.empty()) {
        read.checks.clear();
        read.error = error(failed);
    }
    return read;
}

RecordsRead SqlRecordStore::checksOf(const LensKey& lens) {
    if (!available()) {
        return {{}, unavailable_reason_};
    }
    QSqlQuery query = QueryOn(db_);
    query.prepare(QString::fromLatin1(SelectCheckColumns) +
                  " WHERE serial_number = ? AND focal_length_tenths_mm = ?" +
                  QLatin1String(NewestFirst));
    query.addBindValue(SqlText(lens.serial_number));
    query.addBindValue(TenthsOfMm(lens.focal_length_mm));
    return readChecks(query, std::numeric_limits<std::size_t>::max());
}

RecordsRead SqlRecordStore::checksOfSerial(const std::string& serial_number) {
    if (!available()) {
        return {{}, unavailable_reason_};
    }
    QSqlQuery query = QueryOn(db_);
    query.prepare(QString::fromLatin1(SelectCheckColumns) + " WHERE serial_number = ?" +
                  QLatin1String(NewestFirst));
    query.addBindValue(SqlText(serial_number));
    return readChecks(query, std::numeric_limits<std::size_t>::max());
}

RecordRead SqlRecordStore::lastCheckBefore(const LensKey& lens, CheckKind kind,
                                           const QDateTime& before) {
    if (!available()) {
        return {std::nullopt, unavailable_reason_};
    }
    QSqlQuery query = QueryOn(db_);
    // The first row only is read, so no LIMIT (whose spelling differs between SQL dialects).
    query.prepare(QString::fromLatin1(SelectCheckColumns) +
                  " WHERE serial_number = ? AND focal_length_tenths_mm = ? AND check_kind = ?"
                  " AND outcome = ? AND checked_at_utc < ?" +
                  QLatin1String(NewestFirst));
    query.addBindValue(SqlText(lens.serial_number));
    query.addBindValue(TenthsOfMm(lens.focal_length_mm));
    query.addBindValue(SqlText(std::string(CheckKindText(kind))));
    query.addBindValue(SqlText(std::string(CheckOutcomeText(CheckOutcome::Completed))));
    query.addBindValue(UtcTimeText(before));
    RecordsRead read = readChecks(query, 1);
    if (!read.error.empty() || read.checks.empty()) {
        return {std::nullopt, read.error};
    }
    return {std::move(read.checks.front()), {}};
}

RecordsRead SqlRecordStore::unsentChecks(std::size_t at_most) {
    if (!available()) {
        return {{}, unavailable_reason_};
    }
    QSqlQuery query = QueryOn(db_);
    query.prepare(QString::fromLatin1(SelectCheckColumns) +
                  " WHERE record_id NOT IN (SELECT record_id FROM checks_sent_to_server)" +
                  QLatin1String(OldestFirst));
    return readChecks(query, at_most);
}

UnsentCount SqlRecordStore::unsentCount() {
    if (!available()) {
        return {0, unavailable_reason_};
    }
    QSqlQuery query(db_);
    if (!query.exec(QStringLiteral("SELECT COUNT(*) FROM checks WHERE record_id NOT IN"
                                   " (SELECT record_id FROM checks_sent_to_server)")) ||
        !query.next()) {
        return {0, error("the unsent checks cannot be counted: " + textOf(query.lastError()))};
    }
    return {query.value(0).toLongLong(), {}};
}

std::string SqlRecordStore::markSent(const std::string& record_id) {
    if (!available()) {
        return unavailable_reason_;
    }
    QSqlQuery query(db_);
    query.prepare(QStringLiteral("INSERT INTO checks_sent_to_server (record_id, sent_at_utc)"
                                 " VALUES (?, ?) ON CONFLICT (record_id) DO NOTHING"));
    query.addBindValue(SqlText(record_id));
    query.addBindValue(UtcTimeText(QDateTime::currentDateTimeUtc()));
    if (!query.exec()) {
        return error("check " + record_id + " cannot be marked sent: " + textOf(query.lastError()));
    }
    return {};
}

} // namespace korvane
