#pragma once

#include "records/record_store.h"
#include "records/sql_record_store.h"

#include <functional>
#include <memory>
#include <string>

namespace korvane {

// Where a read's checks came from.
enum class RecordSource {
    Server,    // the shared server, with this bench's checks not sent yet
    ThisBench, // this bench's own file only: the server could not be read
};

struct SourcedChecks {
    RecordsRead read;
    RecordSource source = RecordSource::ThisBench;
};

struct SourcedCheck {
    RecordRead read;
    RecordSource source = RecordSource::ThisBench;
};

// What one round of sending did.
struct SendReport {
    int added = 0;         // checks the server did not have
    int already_there = 0; // checks the server had: sent before, their acknowledgement lost
    long long queued = 0;  // checks still waiting
    std::string error;     // why sending stopped before the queue was empty
};

// The records of a bench that shares a server with the workshop's other benches. Every check
// is kept in the station folder's file first, so that none is lost while the server is away,
// and then sent; those the server has are marked so in the file, and the rest wait for the
// next round. A check keeps its id on both sides, so a check sent twice is found there the
// second time and kept once. Reads come from the server, with this bench's checks not sent
// yet added, when the server answers, and from the file alone when it does not.
//
// Everything here runs on the caller's thread and blocks it while a database answers: the
// file for a synced commit, the server for each statement, and a connection attempt for up to
// the connection string's connect_timeout (DefaultConnectTimeoutS unless it says otherwise).
// A server that stopped answering is tried again only by sendQueued(), never by add() or a
// read, so a dead server costs one timeout per round, not one per check.
class SharedRecordStore final : public RecordStore {
  public:
    // Opens the file in `folder` and connects to the server; a server that cannot be reached
    // now is tried again at sendQueued().
    SharedRecordStore(const std::string& folder, std::string server_connection);

    // The file's: without it nothing can be kept. A server away is no unavailability.
    std::string unavailableReason() const override { return local_.unavailableReason(); }
    // Kept in the file, then sent with the checks queued before it when the server is
    // connected. Stored means kept in the file; queuedCount() says whether it has gone on.
    RecordWrite add(const CheckRecord& check) override;
    RecordsRead checksOf(const LensKey& lens) override { return checksOfAnyBench(lens).read; }
    RecordsRead checksOfSerial(const std::string& serial_number) override;
    RecordRead lastCheckBefore(const LensKey& lens, CheckKind kind,
                               const QDateTime& before) override {
        return lastCheckBeforeOnAnyBench(lens, kind, before).read;
    }

    // The same reads, saying where they came from.
    SourcedChecks checksOfAnyBench(const LensKey& lens);
    SourcedCheck lastCheckBeforeOnAnyBench(const LensKey& lens, CheckKind kind,
                                           const QDateTime& before);

    // Connects when not connected, then sends every queued check, oldest first, each in its
    // own server transaction. For the window's timer.
    SendReport sendQueued();
    // The checks kept here and not yet on the server.
    UnsentCount queuedCount() { return local_.unsentCount(); }

    bool serverConnected() const { return server_ != nullptr; }
    // Why the server is not used now; empty while it is connected.
    const std::string& serverProblem() const { return server_problem_; }

  private:
    bool connect();
    // The checks `read` finds on the server, with those of this bench not yet sent; this
    // bench's alone when the server does not answer.
    SourcedChecks fromAnyBench(const std::function<RecordsRead(SqlRecordStore&)>& read);
    void disconnect(std::string why);

    SqlRecordStore local_;
    std::string server_connection_;
    std::unique_ptr<SqlRecordStore> server_;
    std::string server_problem_;
};

} // namespace korvane
