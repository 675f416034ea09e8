#include "records/sql_record_store.h"

#include "tests/records/records_place.h"
#include "tests/records/sample_records.h"
#include "tests/records/scratch_database.h"

#include <QFileInfo>
#include <QProcess>

#include <signal.h>

#include <chrono>
#include <map>
#include <random>
#include <thread>

namespace korvane {
namespace {

constexpr int ChecksPerRound = 1000; // as the writer numbers them
constexpr int WaitLimitMs = 30'000;  // only a broken writer takes this long

struct WriterOutput {
    std::vector<int> stored; // the checks the writer said were committed, in order
    std::string refused;     // why a write failed, when one did
    std::string other;       // any other line
};

WriterOutput parse(const QByteArray& output) {
    WriterOutput parsed;
    // A line cut short by the kill has no end and says nothing.
    const qsizetype whole = output.lastIndexOf('\n') + 1;
    for (const QByteArray& line : output.left(whole).split('\n')) {
        if (line.startsWith("stored ")) {
            parsed.stored.push_back(line.split(' ').at(1).toInt());
        } else if (line.startsWith("refused ")) {
            parsed.refused = line.mid(8).toStdString();
        } else if (!line.isEmpty()) {
            parsed.other += line.toStdString() + "\n";
        }
    }
    return parsed;
}

class RecordWriterProcess : public RecordsPlace {
  protected:
    void start(int round, const QStringList& options = {}) {
        QStringList arguments{folder_.path(), "--round", QString::number(round)};
        if (onServer()) {
            arguments << "--server" << QString::fromStdString(location().where);
        }
        writer_.start(KORVANE_RECORD_WRITER, arguments + options);
        ASSERT_TRUE(writer_.waitForStarted(WaitLimitMs)) << writer_.errorString().toStdString();
    }

    // Reads until the writer has said it stored `count` checks.
    void waitForStored(std::size_t count) {
        while (parse(output_).stored.size() < count) {
            ASSERT_TRUE(writer_.waitForReadyRead(WaitLimitMs))
                << "the writer stopped: " << output_.toStdString()
                << writer_.readAllStandardError().toStdString();
            output_ += writer_.readAllStandardOutput();
        }
    }

    WriterOutput kill() {
        // Only the writer: a process id of 0 would mean this whole process group.
        const qint64 pid = writer_.processId();
        if (writer_.state() == QProcess::Running && pid > 0) {
            ::kill(static_cast<pid_t>(pid), SIGKILL);
        }
        return finished();
    }

    WriterOutput finished() {
        if (writer_.state() != QProcess::NotRunning) {
            EXPECT_TRUE(writer_.waitForFinished(WaitLimitMs));
        }
        output_ += writer_.readAllStandardOutput();
        WriterOutput parsed = parse(output_);
        output_.clear();
        return parsed;
    }

    // The records are sound and every check in them is whole, equal to the one the writer
    // made; returns how many checks of each round they hold.
    std::map<int, std::size_t> wholeChecksByRound() {
        std::map<int, std::size_t> by_round;
        if (!onServer() && QFileInfo::exists(recordsPath())) {
            ScratchDatabase raw(recordsPath());
            EXPECT_TRUE(raw.opened());
            EXPECT_EQ(raw.column("PRAGMA integrity_check"), std::vector<std::string>{"ok"});
        }
        SqlRecordStore store(location());
        EXPECT_TRUE(store.available()) << store.unavailableReason();
        // The store itself refuses a check with fewer marks or points than its row says.
        const RecordsRead read = store.checksOf(SampleLens());
        EXPECT_EQ(read.error, "");
        for (const CheckRecord& check : read.checks) {
            const int sequence = SampleSequenceOf(check);
            CheckRecord expected = SampleCheck(sequence);
            expected.record_id = check.record_id;
            EXPECT_EQ(check, expected) << "check " << sequence;
            ++by_round[sequence / ChecksPerRound];
        }
        ScratchDatabase raw(location());
        for (const char* child : {"scale_marks", "zoom_points"}) {
            EXPECT_EQ(raw.column(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE record_id NOT IN"
                                                " (SELECT record_id FROM checks)")
                                     .arg(QLatin1String(child))),
                      std::vector<std::string>{"0"})
                << child;
        }
        return by_round;
    }

    QProcess writer_;
    QByteArray output_;
};

class KilledWriter : public RecordWriterProcess,
                     public ::testing::WithParamInterface<RecordBackEnd> {
  protected:
    void SetUp() override { usePlace(GetParam()); }
};

// Killed at moments spread over opening, making the schema and writing: while starting, or
// within a millisecond or three after its first to fourth commit. After each kill the records
// hold every check the writer said it committed, and at most the one it was writing, whole:
// on a server, the commit whose answer the kill cut off.
TEST_P(KilledWriter, LeavesEveryCheckWholeOrAbsent) {
    constexpr int Rounds = 30;
    std::mt19937 random(20261214);
    std::map<int, std::size_t> kept;
    for (int round = 0; round < Rounds; ++round) {
        start(round);
        if (HasFatalFailure()) {
            return;
        }
        const std::size_t after_commits = random() % 5;
        const auto delay = after_commits == 0 ? std::chrono::microseconds(random() % 80'000)
                                              : std::chrono::microseconds(random() % 3'000);
        waitForStored(after_commits);
        if (HasFatalFailure()) {
            return;
        }
        std::this_thread::sleep_for(delay); // the moment of the kill, not a wait for a state
        const WriterOutput output = kill();
        ASSERT_EQ(output.other, "") << "round " << round;
        ASSERT_EQ(writer_.exitStatus(), QProcess::CrashExit) << "round " << round;

        const std::map<int, std::size_t> found = wholeChecksByRound();
        for (const auto& [earlier, count] : kept) {
            EXPECT_EQ(found.contains(earlier) ? found.at(earlier) : 0, count)
                << "round " << earlier << " after the kill in round " << round;
        }
        const std::size_t this_round = found.contains(round) ? found.at(round) : 0;
        EXPECT_GE(this_round, output.stored.size()) << "round " << round;
        EXPECT_LE(this_round, output.stored.size() + 1) << "round " << round;
        if (this_round > 0) {
            kept[round] = this_round;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BackEnds, KilledWriter, BothBackEnds(), BackEndTestName);

class FullDisk : public RecordWriterProcess {
  protected:
    void SetUp() override { usePlace(RecordBackEnd::SqliteFile); }
};

// A full disk, as a file-size limit on the writer: the write that does not fit is refused
// with the file named, and every check before it stays whole.
TEST_F(FullDisk, RefusesTheCheckItCannotTake) {
    constexpr int Round = 900;
    start(Round, {"--file-size-limit", QString::number(512 * 1024)});
    if (HasFatalFailure()) {
        return;
    }
    const WriterOutput output = finished();
    ASSERT_EQ(output.other, "");
    ASSERT_EQ(writer_.exitStatus(), QProcess::NormalExit);
    EXPECT_GE(output.stored.size(), 2u);
    EXPECT_LT(output.stored.size(), static_cast<std::size_t>(ChecksPerRound));
    EXPECT_NE(output.refused.find(recordsPath().toStdString()), std::string::npos)
        << output.refused;

    const std::map<int, std::size_t> found = wholeChecksByRound();
    EXPECT_EQ(found.contains(Round) ? found.at(Round) : 0, output.stored.size());

    // With room again, the next check goes in.
    SqlRecordStore store(folder());
    EXPECT_TRUE(store.add(SampleCheck(1)).stored());
}

} // namespace
} // namespace korvane
