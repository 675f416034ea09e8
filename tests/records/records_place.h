#pragma once

#include "records/record_location.h"
#include "records/record_store.h"
#include "tests/records/records_folder.h"
#include "tests/records/test_server.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace korvane {

// The ids of the checks read, in their order; a read that failed fails the test.
inline std::vector<std::string> idsOf(const RecordsRead& read) {
    EXPECT_EQ(read.error, "");
    std::vector<std::string> ids;
    for (const CheckRecord& check : read.checks) {
        ids.push_back(check.record_id);
    }
    return ids;
}

inline std::string BackEndName(RecordBackEnd back_end) {
    return back_end == RecordBackEnd::SqliteFile ? "Sqlite" : "Postgres";
}

inline void PrintTo(RecordBackEnd back_end, std::ostream* out) {
    *out << BackEndName(back_end);
}

inline auto BothBackEnds() {
    return ::testing::Values(RecordBackEnd::SqliteFile, RecordBackEnd::PostgresServer);
}

// A fresh place for a test's records on the back end it is given: a folder of its own, and on
// PostgreSQL a database of its own on the test server, dropped after the test, so that tests
// run side by side never see each other's checks.
class RecordsPlace : public RecordsFolder {
  protected:
    // For SetUp. Without a test server, a PostgreSQL place skips the test.
    void usePlace(RecordBackEnd back_end) {
        RecordsFolder::SetUp();
        back_end_ = back_end;
        if (back_end == RecordBackEnd::PostgresServer) {
            if (TestServer().empty()) {
                GTEST_SKIP() << NoTestServer;
            }
            database_ = std::make_unique<TestServerDatabase>();
            ASSERT_EQ(database_->error(), "");
        }
    }

    bool onServer() const { return back_end_ == RecordBackEnd::PostgresServer; }
    RecordLocation location() const {
        return onServer() ? RecordsOnServer(database_->connection()) : RecordsInFolder(folder());
    }

    RecordBackEnd back_end_ = RecordBackEnd::SqliteFile;
    std::unique_ptr<TestServerDatabase> database_;
};

class RecordsPlaceTest : public RecordsPlace, public ::testing::WithParamInterface<RecordBackEnd> {
  protected:
    void SetUp() override { usePlace(GetParam()); }
};

// A table of cases, each run on both back ends.
template <typename Case>
class RecordsPlaceCaseTest : public RecordsPlace,
                             public ::testing::WithParamInterface<std::tuple<RecordBackEnd, Case>> {
  protected:
    void SetUp() override { usePlace(std::get<0>(this->GetParam())); }
    const Case& testCase() const { return std::get<1>(this->GetParam()); }
};

inline std::string BackEndTestName(const ::testing::TestParamInfo<RecordBackEnd>& info) {
    return BackEndName(info.param);
}

// Cases have a name.
template <typename Case>
std::string
BackEndCaseTestName(const ::testing::TestParamInfo<std::tuple<RecordBackEnd, Case>>& info) {
    return BackEndName(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
}

} // namespace korvane
