#pragma once

#include <QSqlDatabase>
#include <QString>

#include <string>
#include <vector>

namespace korvane {

// The table that marks a database as Korvane's records and says which migrations it has.
inline constexpr const char* SchemaVersionTable = "korvane_schema_version";

// One step of the schema: the statements that take a database from `version` - 1 to
// `version`.
struct Migration {
    int version = 0;
    std::vector<QString> statements;
};

// Every migration of the records schema, oldest first. The SQL keeps to what SQLite and
// PostgreSQL both take.
std::vector<Migration> RecordMigrations();

// What a database holds, found without writing to it.
struct SchemaFound {
    int version = 0;     // 0: an empty database
    std::string refusal; // not empty: the database is not ours, or newer than the program
};

// Reads the schema version of `db`. A database with tables but no version table is someone
// else's; one whose version is above the last of `migrations` was written by a newer program.
SchemaFound FindSchema(QSqlDatabase& db, const std::vector<Migration>& migrations);

// Applies the migrations above `from_version` in order, each in one transaction with its
// version row, so a database is always at one whole version. Empty on success, else the
// version that failed and why; the versions before it stay applied.
std::string ApplyMigrations(QSqlDatabase& db, const std::vector<Migration>& migrations,
                            int from_version);

} // namespace korvane
