#include "records/shared_record_store.h"

#include "records/server_connection.h"
#include "tests/records/records_place.h"
#include "tests/records/sample_records.h"
#include "tests/records/socket_relay.h"

#include <QDir>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace korvane {
namespace {

using namespace std::chrono_literals;

// The port only names the socket file in the folder.
constexpr const char* RelayPort = "5432";

// The test server's socket, from its connection string; empty when it is not on one.
std::string serverSocketPath(const std::string& connection) {
    std::string host;
    std::string port = "5432";
    for (const auto& [key, value] : ReadConnectionKeys(connection).keys) {
        if (key == "host") {
            host = value;
        } else if (key == "port") {
            port = value;
        }
    }
    return host.starts_with('/') ? host + "/.s.PGSQL." + port : std::string();
}

// A check of `lens`, `minutes` after a fixed moment, made at `station`.
CheckRecord checkAt(int sequence, int minutes, const std::string& station) {
    CheckRecord check = SampleCheck(sequence);
    check.checked_at = QDateTime(QDate(2026, 6, 1), QTime(9, 0), Qt::UTC).addSecs(60LL * minutes);
    check.kind = CheckKind::ScaleCheck;
    check.outcome = CheckOutcome::Completed;
    check.station_name = station;
    return check;
}

// A bench whose records server is reached through a relay the test can cut, as a server that
// stops, and open again, as one that returns; the server's database is the test's own.
class SharedRecords : public RecordsPlace {
  protected:
    void SetUp() override {
        usePlace(RecordBackEnd::PostgresServer);
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        const std::string server_socket = serverSocketPath(TestServer());
        if (server_socket.empty()) {
            GTEST_SKIP() << "the relay passes on to a Unix socket; " << TestServerVariable
                         << " names none";
        }
        relay_ = std::make_unique<SocketRelay>(
            QDir(folder_.path()).filePath(QStringLiteral(".s.PGSQL.") + RelayPort).toStdString(),
            server_socket);
    }

    // The test database's connection string, with the relay's socket for the server's.
    std::string throughRelay() const {
        std::string connection = std::string("host=") + folder() + " port=" + RelayPort;
        for (const auto& [key, value] : ReadConnectionKeys(database_->connection()).keys) {
            if (key != "host" && key != "port") {
                connection += " " + key + "=" + value;
            }
        }
        return connection;
    }

    // What the server holds, read straight from it.
    RecordsRead onTheServer() {
        SqlRecordStore server(location());
        EXPECT_TRUE(server.available()) << server.unavailableReason();
        return server.checksOf(SampleLens());
    }

    std::unique_ptr<SocketRelay> relay_;
};

TEST_F(SharedRecords, KeepsChecksWhileTheServerIsAwayAndSendsEachOnceWhenItReturns) {
    ASSERT_EQ(relay_->open(), "");
    SharedRecordStore bench(folder(), throughRelay());
    ASSERT_TRUE(bench.available()) << bench.unavailableReason();
    ASSERT_TRUE(bench.serverConnected()) << bench.serverProblem();

    std::vector<CheckRecord> made; // newest last
    auto add = [&](int sequence) {
        CheckRecord check = SampleCheck(sequence);
        const RecordWrite write = bench.add(check);
        ASSERT_TRUE(write.stored()) << write.error;
        check.record_id = write.record_id;
        made.push_back(check);
    };
    for (int sequence = 0; sequence < 3; ++sequence) {
        add(sequence);
        EXPECT_EQ(bench.queuedCount().count, 0) << "check " << sequence;
    }

    relay_->cut();
    for (int sequence = 3; sequence < 6; ++sequence) {
        add(sequence);
        EXPECT_EQ(bench.queuedCount().count, sequence - 2) << "check " << sequence;
    }
    EXPECT_FALSE(bench.serverConnected());
    EXPECT_NE(bench.serverProblem(), "");
    const SendReport while_away = bench.sendQueued();
    EXPECT_EQ(while_away.added, 0);
    EXPECT_EQ(while_away.queued, 3);
    EXPECT_NE(while_away.error, "");
    const SourcedChecks read_here = bench.checksOfAnyBench(SampleLens());
    EXPECT_EQ(read_here.source, RecordSource::ThisBench);
    EXPECT_EQ(read_here.read.checks.size(), made.size());

    ASSERT_EQ(relay_->open(), "");
    const SendReport back = bench.sendQueued();
    EXPECT_EQ(back.error, "");
    EXPECT_EQ(back.added, 3);
    EXPECT_EQ(back.already_there, 0);
    EXPECT_EQ(back.queued, 0);
    EXPECT_TRUE(bench.serverConnected());
    EXPECT_EQ(bench.queuedCount().count, 0);

    // Each check once, whole, on the server itself.
    const std::vector<CheckRecord> newest_first(made.rbegin(), made.rend());
    const RecordsRead on_server = onTheServer();
    EXPECT_EQ(on_server.error, "");
    EXPECT_EQ(on_server.checks, newest_first);
    const SendReport nothing_left = bench.sendQueued();
    EXPECT_EQ(nothing_left.added + nothing_left.already_there, 0);
    const SourcedChecks read_shared = bench.checksOfAnyBench(SampleLens());
    EXPECT_EQ(read_shared.source, RecordSource::Server);
    EXPECT_EQ(read_shared.read.checks, newest_first);
}

// The bench sent a check and the server committed it, but the answer never came back: the
// bench sends it again, and the server finds it there in that same transaction.
TEST_F(SharedRecords, FindsACheckSentAgainAfterALostAnswerAndAddsItOnce) {
    std::vector<std::string> ids;
    {
        SqlRecordStore file(folder());
        ASSERT_TRUE(file.available()) << file.unavailableReason();
        for (int sequence : {1, 2}) {
            const RecordWrite write = file.add(SampleCheck(sequence));
            ASSERT_TRUE(write.stored()) << write.error;
            ids.push_back(write.record_id);
        }
    }
    {
        SqlRecordStore server(location());
        CheckRecord committed = SampleCheck(1);
        committed.record_id = ids[0];
        ASSERT_EQ(server.deliver(committed).delivery, Delivery::Added);
    }

    SharedRecordStore bench(folder(), database_->connection());
    ASSERT_TRUE(bench.serverConnected()) << bench.serverProblem();
    const SendReport report = bench.sendQueued();
    EXPECT_EQ(report.error, "");
    EXPECT_EQ(report.added, 1);
    EXPECT_EQ(report.already_there, 1);
    EXPECT_EQ(report.queued, 0);
    EXPECT_EQ(idsOf(onTheServer()), (std::vector<std::string>{ids[1], ids[0]}));
}

// Any bench reads every bench's checks from the server, with its own not yet sent among
// them; without the server, its own only, and it says so.
TEST_F(SharedRecords, ReadsEveryBenchsChecksFromTheServerAndItsOwnWithout) {
    const CheckRecord other_bench = checkAt(1, 20, "Bench south");
    {
        SqlRecordStore server(location());
        ASSERT_TRUE(server.add(other_bench).stored());
    }
    std::string early;
    std::string late;
    {
        SqlRecordStore file(folder());
        early = file.add(checkAt(2, 10, "Bench north")).record_id;
        late = file.add(checkAt(3, 30, "Bench north")).record_id;
    }
    ASSERT_EQ(relay_->open(), "");
    SharedRecordStore bench(folder(), throughRelay());
    ASSERT_TRUE(bench.serverConnected()) << bench.serverProblem();
    ASSERT_EQ(bench.queuedCount().count, 2);

    const SourcedChecks all = bench.checksOfAnyBench(SampleLens());
    EXPECT_EQ(all.source, RecordSource::Server);
    const std::string other_id = idsOf(onTheServer()).at(0);
    EXPECT_EQ(idsOf(all.read), (std::vector<std::string>{late, other_id, early}));
    EXPECT_EQ(idsOf(bench.checksOfSerial(SampleLens().serial_number)), idsOf(all.read));

    const LensKey lens = SampleLens();
    const QDateTime at_25 = checkAt(0, 25, "").checked_at;
    const QDateTime at_40 = checkAt(0, 40, "").checked_at;
    const SourcedCheck before_25 =
        bench.lastCheckBeforeOnAnyBench(lens, CheckKind::ScaleCheck, at_25);
    EXPECT_EQ(before_25.source, RecordSource::Server);
    ASSERT_TRUE(before_25.read.check.has_value());
    EXPECT_EQ(before_25.read.check->station_name, "Bench south");
    const RecordRead before_40 = bench.lastCheckBefore(lens, CheckKind::ScaleCheck, at_40);
    ASSERT_TRUE(before_40.check.has_value());
    EXPECT_EQ(before_40.check->record_id, late);

    relay_->cut();
    const SourcedChecks own = bench.checksOfAnyBench(SampleLens());
    EXPECT_EQ(own.source, RecordSource::ThisBench);
    EXPECT_EQ(idsOf(own.read), (std::vector<std::string>{late, early}));
    EXPECT_NE(bench.serverProblem(), "");
    const SourcedCheck without =
        bench.lastCheckBeforeOnAnyBench(lens, CheckKind::ScaleCheck, at_25);
    EXPECT_EQ(without.source, RecordSource::ThisBench);
    ASSERT_TRUE(without.read.check.has_value());
    EXPECT_EQ(without.read.check->record_id, early);
}

// A server that takes the connection and never answers is given up after the connection
// string's timeout, not waited for.
TEST_F(SharedRecords, GivesUpAServerThatNeverAnswersAfterTheConnectTimeout) {
    ASSERT_EQ(relay_->openSilent(), "");
    // Should the timeout not work, the relay is cut after a minute, which ends the attempt.
    std::mutex mutex;
    std::condition_variable finished_changed;
    bool finished = false;
    std::thread guard([&] {
        std::unique_lock lock(mutex);
        if (!finished_changed.wait_for(lock, 60s, [&] { return finished; })) {
            relay_->cut();
        }
    });
    const auto start = std::chrono::steady_clock::now();
    {
        SqlRecordStore store(RecordsOnServer(throughRelay() + " connect_timeout=2"));
        EXPECT_FALSE(store.available());
        EXPECT_NE(store.unavailableReason().find("cannot be reached"), std::string::npos)
            << store.unavailableReason();
    }
    const auto took = std::chrono::steady_clock::now() - start;
    {
        std::lock_guard lock(mutex);
        finished = true;
    }
    finished_changed.notify_all();
    guard.join();
    EXPECT_GE(took, 1500ms);
    EXPECT_LT(took, 30s);
}

// Benches started together on a new server take turns at making its tables: every one opens.
TEST_F(SharedRecords, MakesTheSchemaOnceWhenBenchesOpenANewServerAtOnce) {
    constexpr int Benches = 4;
    std::vector<std::string> reasons(Benches);
    std::vector<std::thread> benches;
    for (int i = 0; i < Benches; ++i) {
        benches.emplace_back([&, i] {
            SqlRecordStore store(location());
            reasons[static_cast<std::size_t>(i)] = store.unavailableReason();
        });
    }
    for (std::thread& bench : benches) {
        bench.join();
    }
    EXPECT_EQ(reasons, std::vector<std::string>(Benches));
}

} // namespace
} // namespace korvane
