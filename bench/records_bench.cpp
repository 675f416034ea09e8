#include "app/record_keeper.h"
#include "bench/time_counters.h"
#include "records/record_location.h"
#include "records/sql_record_store.h"
#include "tests/records/sample_records.h"
#include "tests/records/test_server.h"

#include <QEventLoop>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace korvane {
namespace {

double MsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// Where a benchmark keeps its checks: the argument 0 is the station's records file, 1 a
// database of its own on the test PostgreSQL server (skipped without KORVANE_TEST_POSTGRES;
// ./bench.sh starts that server).
enum class BenchBackEnd { File = 0, Server = 1 };

struct BenchPlace {
    QTemporaryDir folder;
    std::unique_ptr<TestServerDatabase> server;
    std::string skip; // why the benchmark cannot run here

    explicit BenchPlace(const benchmark::State& state) {
        if (static_cast<BenchBackEnd>(state.range(0)) != BenchBackEnd::Server) {
            return;
        }
        if (TestServer().empty()) {
            skip = NoTestServer;
            return;
        }
        server = std::make_unique<TestServerDatabase>();
        skip = server->error();
    }
    // The server's connection string; empty for the file.
    std::string serverConnection() const { return server ? server->connection() : std::string(); }
    RecordLocation location() const {
        return server ? RecordsOnServer(server->connection())
                      : RecordsInFolder(folder.path().toStdString());
    }
};

void NameBackEnds(benchmark::internal::Benchmark* bench) {
    bench->ArgName("server")->Arg(static_cast<int>(BenchBackEnd::File));
    bench->Arg(static_cast<int>(BenchBackEnd::Server));
}

// A check of the largest kind (20 scale marks, a zoom track of 25 points) written to the
// station's records file, or the workshop's server, as the records thread does when a check
// ends: its row and every mark and point in one transaction, synced. A frame at 7 a second
// lasts 143 ms.
void BM_RecordWrite(benchmark::State& state) {
    const BenchPlace place(state);
    if (!place.skip.empty()) {
        state.SkipWithError(place.skip.c_str());
        return;
    }
    SqlRecordStore store(place.location());
    if (!store.available()) {
        state.SkipWithError(store.unavailableReason().c_str());
        return;
    }
    std::vector<double> times_ms;
    int sequence = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const CheckRecord check = SampleCheck(sequence++, true);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        const RecordWrite write = store.add(check);
        times_ms.push_back(MsSince(start));
        if (!write.stored()) {
            state.SkipWithError(write.error.c_str());
            return;
        }
    }
    CountTimes(state, times_ms);
}
BENCHMARK(BM_RecordWrite)->Apply(NameBackEnds)->Unit(benchmark::kMillisecond);

// The floor of any kept write there: one small row committed to an SQLite file with the same
// journal and sync settings, so the ratio shows what the check's rows add to the sync.
void BM_RecordWriteFloor(benchmark::State& state) {
    QTemporaryDir folder;
    const QString connection = QStringLiteral("record-write-floor");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(folder.filePath(QStringLiteral("floor.sqlite")));
        QSqlQuery query(db);
        if (!db.open() || !query.exec(QStringLiteral("PRAGMA journal_mode = WAL")) ||
            !query.exec(QStringLiteral("PRAGMA synchronous = FULL")) ||
            !query.exec(QStringLiteral("CREATE TABLE floor (n BIGINT)"))) {
            state.SkipWithError("the floor's database could not be made");
        }
        std::vector<double> times_ms;
        long long n = 0;
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            db.transaction();
            query.prepare(QStringLiteral("INSERT INTO floor (n) VALUES (?)"));
            query.addBindValue(n++);
            query.exec();
            db.commit();
            times_ms.push_back(MsSince(start));
        }
        CountTimes(state, times_ms);
    }
    QSqlDatabase::removeDatabase(connection);
}
BENCHMARK(BM_RecordWriteFloor)->Unit(benchmark::kMillisecond);

// What keeping the same check costs the window: handing it to the records thread, whose
// write then runs beside the window; with a server, the file first and then a round of sending,
// as the window asks after each check. The window's time is the benchmark's; the time until the
// check is kept (with a server: sent), back on the window's thread, is counted as "kept_".
void BM_RecordKeepFromWindow(benchmark::State& state) {
    const BenchPlace place(state);
    if (!place.skip.empty()) {
        state.SkipWithError(place.skip.c_str());
        return;
    }
    std::string unavailable;
    QEventLoop opening;
    RecordKeeper keeper(place.folder.path().toStdString(), place.serverConnection(),
                        [&](const std::string& reason) {
                            unavailable = reason;
                            opening.quit();
                        });
    opening.exec();
    if (!unavailable.empty()) {
        state.SkipWithError(unavailable.c_str());
        return;
    }
    std::vector<double> window_ms;
    std::vector<double> kept_ms;
    std::string failure;
    int sequence = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CheckRecord check = SampleCheck(sequence++, true);
        QEventLoop written;
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        const auto kept = [&](const std::string& error) {
            kept_ms.push_back(MsSince(start));
            failure = error;
            written.quit();
        };
        if (keeper.shared()) {
            keeper.add(std::move(check), [](const RecordWrite&) {});
            keeper.sendQueued([&](const SendReport& report) {
                kept(report.queued == 0 || !report.error.empty() ? report.error
                                                                 : "a check was left unsent");
            });
        } else {
            keeper.add(std::move(check), [&](const RecordWrite& write) { kept(write.error); });
        }
        window_ms.push_back(MsSince(start));
        state.PauseTiming();
        written.exec();
        state.ResumeTiming();
        if (!failure.empty()) {
            state.SkipWithError(failure.c_str());
            return;
        }
    }
    CountTimes(state, window_ms);
    CountTimes(state, kept_ms, "kept_");
}
// A fixed count: the window's share is microseconds, and the library would ask for a write per
// microsecond of it.
BENCHMARK(BM_RecordKeepFromWindow)
    ->Apply(NameBackEnds)
    ->Iterations(100)
    ->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace korvane
