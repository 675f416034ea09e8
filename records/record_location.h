#pragma once

#include <string>
#include <utility>

namespace korvane {

// Where a bench keeps its checks.
enum class RecordBackEnd {
    SqliteFile,     // Korvane-records.sqlite in the station folder
    PostgresServer, // a PostgreSQL database that every bench of a workshop shares
};

struct RecordLocation {
    RecordBackEnd back_end = RecordBackEnd::SqliteFile;
    // SqliteFile: the folder of the records file. PostgresServer: a libpq connection string,
    // "host=... port=... dbname=... user=...", without a password.
    std::string where;
};

inline RecordLocation RecordsInFolder(std::string folder) {
    return {RecordBackEnd::SqliteFile, std::move(folder)};
}

inline RecordLocation RecordsOnServer(std::string connection) {
    return {RecordBackEnd::PostgresServer, std::move(connection)};
}

} // namespace korvane
