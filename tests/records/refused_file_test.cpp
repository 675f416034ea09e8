/*
 * Checks that a records file or database the store cannot use is refused rather than changed. For
 * each case, SqlRecordStore must report unavailable with a reason that names the place and the
 * cause, every later call must return that same reason, and the file's bytes, its folder's entries
 * or the server's tables must stay exactly as they were. Database cases run on both back ends
 * through RecordsPlaceCaseTest. Further tests cover records made in the connection's own schema
 * beside others, and new files made from an empty file or in a folder that does not exist yet.
 */
#include "records/sql_record_store.h"

#include "records/record_schema.h"
#include "tests/records/records_place.h"
#include "tests/records/sample_records.h"
#include "tests/records/scratch_database.h"

#include <QFileInfo>
#include <QStringList>

#include <random>

namespace korvane {
namespace {

// Seeded, so every run writes the same bytes; only the low eight bits of each draw are kept.
QByteArray randomBytes(std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    QByteArray bytes;
    for (std::size_t i = 0; i < count; ++i) {
        bytes.append(static_cast<char>(random() & 0xff));
    }
    return bytes;
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray readBytes(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// A records file of ours, with one check, closed.
void makeOurs(const QString& path) {
    // The store is given the file's folder and closes when it leaves scope at the end of the
    // function.
    SqlRecordStore store(QFileInfo(path).absolutePath().toStdString());
    ASSERT_TRUE(store.available()) << store.unavailableReason();
    ASSERT_TRUE(store.add(SampleCheck(7)).stored());
}

void makeRandomBytes(const QString& path) {
    writeBytes(path, randomBytes(8192, 1234567));
}

void makeTextFile(const QString& path) {
    // Plain text with semicolons, a kind of file a user might put in place of the records.
    writeBytes(path, "serial;focal length;date\r\nKV-0042;75.0;2026-03-05\r\n");
}

// A true SQLite header, then its catalogue overwritten.
void makeDamagedCatalogue(const QString& path) {
    // The first 100 bytes are the SQLite file header and are kept; the rest of the first 4096-byte
    // page, from offset 100 on, is overwritten with 3996 random bytes.
    makeOurs(path);
    QByteArray bytes = readBytes(path);
    // Requires a file of more than one 4096-byte page, so that the overwrite stays inside it.
    ASSERT_GT(bytes.size(), 4096);
    bytes.replace(100, 4096 - 100, randomBytes(4096 - 100, 7654321));
    writeBytes(path, bytes);
}

struct RefusedCase {
    const char* name;
    void (*make)(const QString& path);
    const char* reason; // words the refusal must hold
};

// A failing case is named, not shown as bytes.
void PrintTo(const RefusedCase& c, std::ostream* out) {
    *out << c.name;
}

class RefusedRecordsFile : public RecordsFolder,
                           public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedRecordsFile, IsNamedAndLeftAsItWas) {
    GetParam().make(recordsPath());
    // A fatal assertion inside the make function does not stop the test by itself, so the test
    // checks for one here.
    if (HasFatalFailure()) {
        return;
    }
    const QByteArray bytes = recordsBytes();
    // Taken so that any file the store leaves beside the records would show.
    const QStringList entries = QDir(folder_.path()).entryList(QDir::AllEntries);
    {
        // The scope closes the store before the file and folder are compared again.
        SqlRecordStore store(folder());
        EXPECT_FALSE(store.available());
        const std::string reason = store.unavailableReason();
        EXPECT_NE(reason.find(recordsPath().toStdString()), std::string::npos) << reason;
        EXPECT_NE(reason.find(GetParam().reason), std::string::npos) << reason;

        // Every use says why, and writes nothing.
        EXPECT_EQ(store.add(SampleCheck(8)).error, reason);
        EXPECT_EQ(store.checksOf(SampleLens()).error, reason);
        EXPECT_EQ(store
                      .lastCheckBefore(SampleLens(), CheckKind::ScaleCheck,
                                       QDateTime::currentDateTimeUtc())
                      .error,
                  reason);
    }
    EXPECT_EQ(recordsBytes(), bytes);
    EXPECT_EQ(QDir(folder_.path()).entryList(QDir::AllEntries), entries);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedRecordsFile,
    ::testing::Values(RefusedCase{"RandomBytes", makeRandomBytes, "is not an SQLite database"},
                      RefusedCase{"TextFile", makeTextFile, "is not an SQLite database"},
                      RefusedCase{"DamagedCatalogue", makeDamagedCatalogue, "is damaged"}),
    [](const auto& info) { return std::string(info.param.name); });

// Databases of the right kind that are not ours to write, made through a connection of the
// test's own, on either back end.
void makeForeignDatabase(const RecordLocation& location) {
    // Tables of another program, with no schema version table.
    ScratchDatabase foreign(location);
    foreign.exec("CREATE TABLE lenses (serial TEXT, focal_length DOUBLE PRECISION)");
    foreign.exec("INSERT INTO lenses VALUES ('KV-0042', 75.0)");
}

void makeEmptyVersionTable(const RecordLocation& location) {
    ScratchDatabase odd(location);
    // The version table exists but holds no rows.
    odd.exec(QStringLiteral("CREATE TABLE %1 (version INTEGER, applied_at_utc TEXT)")
                 .arg(QLatin1String(SchemaVersionTable)));
}

void makeNewerSchema(const RecordLocation& location) {
    {
        // The scope closes the store, so that the scratch connection below can write the extra
        // version row.
        SqlRecordStore store(location);
        ASSERT_TRUE(store.available()) << store.unavailableReason();
        ASSERT_TRUE(store.add(SampleCheck(7)).stored());
    }
    // One above the last version these migrations know.
    const int newer = RecordMigrations().back().version + 1;
    ScratchDatabase ours(location);
    ours.exec(QStringLiteral("INSERT INTO %1 VALUES (%2, '2031-01-01T00:00:00.000Z')")
                  .arg(QLatin1String(SchemaVersionTable))
                  .arg(newer));
}

struct RefusedDatabaseCase {
    const char* name;
    void (*make)(const RecordLocation& location);
    const char* reason; // words the refusal must hold
};

// A failing case is named, not shown as bytes.
void PrintTo(const RefusedDatabaseCase& c, std::ostream* out) {
    *out << c.name;
}

class RefusedDatabase : public RecordsPlaceCaseTest<RefusedDatabaseCase> {
  protected:
    // All a database holds: the file's bytes, or on a server every table of the connection's
    // schema, its columns and its rows.
    std::string contents() {
        // On SQLite, the file's bytes are the whole content.
        if (!onServer()) {
            return recordsBytes().toStdString();
        }
        ScratchDatabase raw(location());
        std::string all;
        // Each table is listed with its columns and their types, and then its rows cast to text,
        // all sorted, so any added table, column or row changes the result.
        for (const std::string& table :
             raw.column("SELECT table_name FROM information_schema.tables WHERE table_schema ="
                        " current_schema() ORDER BY table_name")) {
            all += table + ":";
            for (const std::string& column : raw.column(
                     QStringLiteral("SELECT column_name || ' ' || data_type FROM"
                                    " information_schema.columns WHERE table_name = '%1'"
                                    " AND table_schema = current_schema() ORDER BY column_name")
                         .arg(QString::fromStdString(table)))) {
                all += " " + column;
            }
            for (const std::string& row :
                 raw.column(QStringLiteral("SELECT CAST(t.* AS TEXT) FROM %1 t ORDER BY 1")
                                .arg(QString::fromStdString(table)))) {
                all += "\n  " + row;
            }
            all += "\n";
        }
        return all;
    }
};

TEST_P(RefusedDatabase, IsNamedAndLeftAsItWas) {
    testCase().make(location());
    if (HasFatalFailure()) {
        return;
    }
    const std::string before = contents();
    // An empty result would make the comparison at the end prove nothing.
    ASSERT_NE(before, "");
    {
        SqlRecordStore store(location());
        EXPECT_FALSE(store.available());
        const std::string reason = store.unavailableReason();
        // Unlike the file cases, the reason must start with the store's place, which covers a
        // server too.
        EXPECT_TRUE(reason.starts_with(store.place())) << reason;
        EXPECT_NE(reason.find(testCase().reason), std::string::npos) << reason;
        EXPECT_EQ(store.add(SampleCheck(8)).error, reason);
        EXPECT_EQ(store.deliver(SampleCheck(8)).error, reason);
        EXPECT_EQ(store.checksOf(SampleLens()).error, reason);
        EXPECT_EQ(store.unsentCount().error, reason);
    }
    EXPECT_EQ(contents(), before);
}

// Each case runs once per back end, named as, for example, Postgres_NewerSchema.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedDatabase,
    ::testing::Combine(BothBackEnds(),
                       ::testing::Values(
                           RefusedDatabaseCase{
                               "ForeignDatabase", makeForeignDatabase,
                               "tables of something else (lenses) and no Korvane schema version"},
                           RefusedDatabaseCase{"EmptyVersionTable", makeEmptyVersionTable,
                                               "schema version table is empty"},
                           RefusedDatabaseCase{"NewerSchema", makeNewerSchema,
                                               "is newer than this program knows"})),
    BackEndCaseTestName<RefusedDatabaseCase>);

class RecordsBesideOtherSchemas : public RecordsPlace {
  protected:
    // Always uses PostgreSQL, so the test is skipped when there is no test server.
    void SetUp() override { usePlace(RecordBackEnd::PostgresServer); }
};

// A server database may hold schemas of other programs: only the connection's own schema is
// looked at, and ours is made there.
TEST_F(RecordsBesideOtherSchemas, AreMadeInTheConnectionsSchema) {
    {
        // The scope closes this connection before the store opens its own.
        ScratchDatabase other(location());
        other.exec("CREATE SCHEMA stock");
        other.exec("CREATE TABLE stock.lenses (serial TEXT)");
    }
    SqlRecordStore store(location());
    ASSERT_TRUE(store.available()) << store.unavailableReason();
    EXPECT_TRUE(store.add(SampleCheck(3)).stored());
    ScratchDatabase raw(location());
    // The store's tables are made only in public, and none of them in the stock schema.
    EXPECT_EQ(raw.column("SELECT table_schema FROM information_schema.tables"
                         " WHERE table_name = 'checks'"),
              std::vector<std::string>{"public"});
}

using RecordsFileMadeNew = RecordsFolder;

// What SQLite leaves when a first use was ended before its first write.
TEST_F(RecordsFileMadeNew, FromAFileOfNoBytes) {
    // A records file of zero bytes must be taken as a new one.
    writeRecordsBytes({});
    SqlRecordStore store(folder());
    ASSERT_TRUE(store.available()) << store.unavailableReason();
    EXPECT_TRUE(store.add(SampleCheck(3)).stored());
    EXPECT_EQ(store.checksOf(SampleLens()).checks.size(), 1u);
}

TEST_F(RecordsFileMadeNew, InAFolderThatDidNotExist) {
    // Neither station nor records exists yet; the store must make both and put its file inside.
    const std::string inner = folder() + "/station/records";
    SqlRecordStore store(inner);
    ASSERT_TRUE(store.available()) << store.unavailableReason();
    EXPECT_EQ(store.filePath(), inner + "/" + RecordsFileName);
    EXPECT_TRUE(store.add(SampleCheck(3)).stored());
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(store.filePath())));
}

} // namespace
} // namespace korvane
