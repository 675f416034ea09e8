// Writes sample checks into the records of a folder, or of a server, one after another, and
// says after each commit which one it stored, so that a test killing it knows what must have
// been kept.
//
//   korvane_record_writer FOLDER [--server CONNECTION] [--round N] [--file-size-limit BYTES]
//                        [--largest]
//
// With --server, the checks go to the PostgreSQL database the connection string names.
// Check numbers are N * 1000 onwards. With a file-size limit, writes past it fail (as on a
// full disk): the writer says why and ends. Lines on standard output:
//   stored <check number> <microseconds the write took>
//   refused <error>
//   unavailable <reason>

#include "records/sql_record_store.h"
#include "tests/records/sample_records.h"
#include "tests/storage/file_size_limit.h"

#include <QCoreApplication>
#include <QStringList>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr int ChecksPerRound = 1000;

void say(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments();
    arguments.removeFirst();
    if (arguments.isEmpty()) {
        say("usage: korvane_record_writer FOLDER [--server CONNECTION] [--round N] "
            "[--file-size-limit BYTES] [--largest]");
        return 2;
    }
    korvane::RecordLocation location =
        korvane::RecordsInFolder(arguments.takeFirst().toStdString());
    int round = 0;
    bool largest = false;
    std::unique_ptr<korvane::FileSizeLimit> limit;
    while (!arguments.isEmpty()) {
        const QString option = arguments.takeFirst();
        if (option == "--largest") {
            largest = true;
        } else if (option == "--server" && !arguments.isEmpty()) {
            location = korvane::RecordsOnServer(arguments.takeFirst().toStdString());
        } else if (option == "--round" && !arguments.isEmpty()) {
            round = arguments.takeFirst().toInt();
        } else if (option == "--file-size-limit" && !arguments.isEmpty()) {
            limit = std::make_unique<korvane::FileSizeLimit>(arguments.takeFirst().toULongLong());
        } else {
            say("unknown option " + option.toStdString());
            return 2;
        }
    }

    korvane::SqlRecordStore store(location);
    if (!store.available()) {
        say("unavailable " + store.unavailableReason());
        return 1;
    }
    for (int i = 0; i < ChecksPerRound; ++i) {
        const int sequence = round * ChecksPerRound + i;
        const korvane::CheckRecord check = korvane::SampleCheck(sequence, largest);
        const auto start = std::chrono::steady_clock::now();
        const korvane::RecordWrite write = store.add(check);
        const auto took = std::chrono::steady_clock::now() - start;
        if (!write.stored()) {
            say("refused " + write.error);
            return 0;
        }
        say("stored " + std::to_string(sequence) + " " +
            std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(took).count()));
    }
    return 0;
}
