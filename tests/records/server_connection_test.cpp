/*
 * Runs ParseServerConnection over a table of connection strings. Each case checks either the
 * option text given to Qt's driver or the words of the refusal. For every case, neither the
 * refusal nor the shown form may contain the test password. A second test shows that a password in
 * the settings keeps both a SqlRecordStore and a SharedRecordStore off the server, while the
 * shared store still keeps and queues checks in its folder.
 */
#include "records/server_connection.h"

#include "records/shared_record_store.h"
#include "records/sql_record_store.h"
#include "tests/records/records_folder.h"
#include "tests/records/sample_records.h"

#include <gtest/gtest.h>

#include <ostream>

namespace korvane {
namespace {

// In the table, refused cases have empty options and accepted cases have an empty refusal.
struct ConnectionCase {
    const char* name;
    const char* text;
    const char* options; // what Qt's driver is given; empty when refused
    const char* refusal; // words the refusal holds; empty when taken
};

// A failing case is named, not shown as bytes.
void PrintTo(const ConnectionCase& c, std::ostream* out) {
    *out << c.name;
}

class ServerConnectionText : public ::testing::TestWithParam<ConnectionCase> {};

TEST_P(ServerConnectionText, IsPassedOnWithTimeoutsOrRefusedWithItsReason) {
    const ConnectionCase& c = GetParam();
    const ServerConnection parsed = ParseServerConnection(c.text);
    EXPECT_EQ(parsed.driver_options.toStdString(), c.options);
    // Only a substring of the refusal is required, so its wording around these words may change.
    if (std::string(c.refusal).empty()) {
        EXPECT_EQ(parsed.refusal, "");
    } else {
        EXPECT_NE(parsed.refusal.find(c.refusal), std::string::npos) << parsed.refusal;
    }
    // No message ever shows a password.
    EXPECT_EQ(parsed.refusal.find("s3cret"), std::string::npos) << parsed.refusal;
    // This is checked even for accepted strings, so the shown form of a taken string also hides
    // the password.
    EXPECT_EQ(ServerConnectionShown(c.text).find("s3cret"), std::string::npos);
}

// Accepted values come back quoted and joined with ';'. connect_timeout=5 and
// tcp_user_timeout=10000 are appended only when the string sets neither of them. The NoValue case
// counts characters from 1: "records" begins at character 9. Semicolon is refused because ';'
// separates the driver's options. The lambda names each instance after its case.
INSTANTIATE_TEST_SUITE_P(
    Cases, ServerConnectionText,
    ::testing::Values(
        ConnectionCase{"Plain", "host=/run/pg port=5432 dbname=records user=bench",
                       "host='/run/pg';port='5432';dbname='records';user='bench';"
                       "connect_timeout=5;tcp_user_timeout=10000",
                       ""},
        ConnectionCase{"QuotedAndEscaped", "  host = 'a b'  dbname='it\\'s' user=x\\\\y ",
                       "host='a b';dbname='it\\'s';user='x\\\\y';"
                       "connect_timeout=5;tcp_user_timeout=10000",
                       ""},
        ConnectionCase{"OwnTimeoutsKept", "host=db connect_timeout=2 tcp_user_timeout=500",
                       "host='db';connect_timeout='2';tcp_user_timeout='500'", ""},
        ConnectionCase{"Password", "host=db password=s3cret user=bench", "", ".pgpass"},
        ConnectionCase{"PasswordQuoted", "host=db password = 's3cret'", "", "PGPASSWORD"},
        ConnectionCase{"Uri", "postgresql://bench:s3cret@db/records", "", "URI"},
        ConnectionCase{"KeyTwice", "host=a dbname=r host=b", "", "gives host twice"},
        ConnectionCase{"NoClosingQuote", "host='db dbname=r", "", "no closing quote"},
        ConnectionCase{"NoValue", "host=db records", "", "expected key=value at character 9"},
        ConnectionCase{"Empty", " \t", "", "is empty"},
        ConnectionCase{"Semicolon", "host=db options='-c a=1;b'", "", "holds a ';'"}),
    [](const auto& info) { return std::string(info.param.name); });

using PasswordInSettings = RecordsFolder;

// Nothing is sent anywhere: the string is refused before any connection, and the bench keeps
// its checks in its file meanwhile.
TEST_F(PasswordInSettings, KeepsTheServerAwayAndTheChecksHere) {
    // The password makes the parse refuse the string, so the nonexistent host is never contacted.
    const std::string connection = "host=/nonexistent dbname=records password=s3cret";
    SqlRecordStore server(RecordsOnServer(connection));
    EXPECT_FALSE(server.available());
    EXPECT_NE(server.unavailableReason().find(".pgpass"), std::string::npos)
        << server.unavailableReason();
    EXPECT_EQ(server.unavailableReason().find("s3cret"), std::string::npos)
        << server.unavailableReason();

    // The shared store is still available, because its folder's file works without the server.
    SharedRecordStore shared(folder(), connection);
    ASSERT_TRUE(shared.available()) << shared.unavailableReason();
    EXPECT_FALSE(shared.serverConnected());
    // The shared store reports the same reason as the direct server store.
    EXPECT_EQ(shared.serverProblem(), server.unavailableReason());
    ASSERT_TRUE(shared.add(SampleCheck(1)).stored());
    // With no server, the added check stays in the queue.
    EXPECT_EQ(shared.queuedCount().count, 1);
    EXPECT_EQ(shared.checksOfAnyBench(SampleLens()).source, RecordSource::ThisBench);
    EXPECT_EQ(shared.checksOf(SampleLens()).checks.size(), 1u);
}

} // namespace
} // namespace korvane
