#pragma once

#include <string>

namespace korvane {

// The environment variable that gives the tests a PostgreSQL server: a libpq connection string
// without a dbname, whose user may make databases. ./test.sh sets it.
inline constexpr const char* TestServerVariable = "KORVANE_TEST_POSTGRES";

// What a PostgreSQL test says when it is skipped for want of a server.
inline constexpr const char* NoTestServer =
    "no PostgreSQL server for the tests: set KORVANE_TEST_POSTGRES to a libpq connection"
    " string without dbname, e.g. \"host=/tmp/korvane-pg.XXXXXX port=5432 user=korvane\""
    " (./test.sh starts such a server with scripts/test_postgres.sh)";

// The variable's value; empty when it is not set.
std::string TestServer();

// A database of a test's own on the test server, made empty, dropped when this is destroyed.
class TestServerDatabase {
  public:
    TestServerDatabase();
    ~TestServerDatabase();
    TestServerDatabase(const TestServerDatabase&) = delete;
    TestServerDatabase& operator=(const TestServerDatabase&) = delete;

    // Empty when the database was made.
    const std::string& error() const { return error_; }
    // The test server's connection string with this database's name.
    std::string connection() const;

  private:
    std::string name_;
    std::string error_;
};

} // namespace korvane
