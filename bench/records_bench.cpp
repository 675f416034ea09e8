#include "bench/time_counters.h"
#include "records/sql_record_store.h"
#include "tests/records/sample_records.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace korvane {
namespace {

double MsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// A check of the largest kind (20 scale marks, a zoom track of 25 points) written to the
// station's records file, as the window will when a check ends: its row and every mark and
// point in one transaction, synced. A frame at 7 a second lasts 143 ms.
void BM_RecordWrite(benchmark::State& state) {
    QTemporaryDir folder;
    SqlRecordStore store(folder.path().toStdString());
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
BENCHMARK(BM_RecordWrite)->Unit(benchmark::kMillisecond);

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

} // namespace
} // namespace korvane
