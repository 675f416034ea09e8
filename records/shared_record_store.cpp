/*
 * Keeps every check in this bench's own file first and then passes those not yet sent on to the
 * shared server, one batch of queued checks at a time, marking each one sent in the file once the
 * server has it. Reads ask both stores and put the two answers together by record id, so a check
 * the server already has is shown once. A null `server_` means there is no server connection;
 * `server_problem_` then says why. Any server failure drops the connection, and only the
 * constructor or `sendQueued()` makes a new one.
 */
#include "records/shared_record_store.h"

#include "records/check_rows.h"

#include <algorithm>
#include <set>
#include <utility>

namespace korvane {

namespace {

// Checks read from the file at a time, so a long queue is not held in memory whole.
constexpr std::size_t SendBatch = 32;

// The order both back ends read in, taken again after two reads are put together.
bool newerFirst(const CheckRecord& a, const CheckRecord& b) {
    // The two times are compared through their UTC text, so two times whose text is the same count
    // as equal.
    const QString a_time = UtcTimeText(a.checked_at);
    const QString b_time = UtcTimeText(b.checked_at);
    if (a_time != b_time) {
        return a_time > b_time;
    }
    // Ties fall to the record id, taken in descending order, so the same checks always come out in
    // the same order.
    return a.record_id > b.record_id;
}

} // namespace

SharedRecordStore::SharedRecordStore(const std::string& folder, std::string server_connection)
    : local_(folder), server_connection_(std::move(server_connection)) {
    // If this fails, `server_` stays null with its reason kept, and the store still works from the
    // file alone.
    connect();
}

bool SharedRecordStore::connect() {
    // While already connected, no new attempt is made, so a call from `add()` never waits on a
    // connection timeout.
    if (server_) {
        return true;
    }
    // The server store is kept only once it has opened, so a non-null `server_` always holds an
    // available store.
    auto server = std::make_unique<SqlRecordStore>(RecordsOnServer(server_connection_));
    if (!server->available()) {
        server_problem_ = server->unavailableReason();
        return false;
    }
    server_ = std::move(server);
    server_problem_.clear();
    return true;
}

// Any failure on the server drops its connection: a lost connection is not mended in place,
// and a new one at the next round finds out what is wrong afresh.
void SharedRecordStore::disconnect(std::string why) {
    server_.reset();
    server_problem_ = std::move(why);
}

RecordWrite SharedRecordStore::add(const CheckRecord& check) {
    const RecordWrite written = local_.add(check);
    // The send report is dropped here: the check counts as stored once it is in the file, and what
    // sending did shows in `queuedCount()` and `serverProblem()`.
    if (written.stored() && server_) {
        sendQueued();
    }
    return written;
}

SendReport SharedRecordStore::sendQueued() {
    SendReport report;
    // Without the file there is no queue to send, so the report comes back with a queue of 0.
    if (!local_.available()) {
        report.error = local_.unavailableReason();
        return report;
    }
    if (connect()) {
        bool sending = true;
        // Each pass reads the oldest unsent checks again, and those marked sent in the pass before
        // no longer qualify. For example, 70 queued checks go as 32, 32 and 6, and then an empty
        // read ends the loop.
        while (sending) {
            const RecordsRead batch = local_.unsentChecks(SendBatch);
            if (!batch.error.empty()) {
                report.error = batch.error;
                break;
            }
            sending = !batch.checks.empty();
            for (const CheckRecord& check : batch.checks) {
                const RecordDelivery delivery = server_->deliver(check);
                if (!delivery.delivered()) {
                    report.error = delivery.error;
                    // The checks not yet sent stay queued for the next round.
                    disconnect(delivery.error);
                    sending = false;
                    break;
                }
                ++(delivery.delivery == Delivery::Added ? report.added : report.already_there);
                // Should this fail, the check is sent again next round and found there.
                if (const std::string failed = local_.markSent(check.record_id); !failed.empty()) {
                    report.error = failed;
                    // A marking failure is the file's, so the server connection is kept.
                    sending = false;
                    break;
                }
            }
        }
    } else {
        report.error = server_problem_;
    }
    // The count is taken even after a failure, so the report always says what still waits.
    const UnsentCount queued = local_.unsentCount();
    report.queued = queued.count;
    // An error from sending takes precedence, and the count's own error is reported only when
    // sending had none.
    if (report.error.empty()) {
        report.error = queued.error;
    }
    return report;
}

SourcedChecks SharedRecordStore::checksOfAnyBench(const LensKey& lens) {
    return fromAnyBench([&lens](SqlRecordStore& store) { return store.checksOf(lens); });
}

RecordsRead SharedRecordStore::checksOfSerial(const std::string& serial_number) {
    return fromAnyBench([&serial_number](SqlRecordStore& store) {
               return store.checksOfSerial(serial_number);
           })
        .read;
}

SourcedChecks
SharedRecordStore::fromAnyBench(const std::function<RecordsRead(SqlRecordStore&)>& read) {
    RecordsRead local = read(local_);
    if (!server_) {
        return {std::move(local), RecordSource::ThisBench};
    }
    // A failed server read drops the connection, and the local answer is returned alone.
    RecordsRead shared = read(*server_);
    if (!shared.error.empty()) {
        disconnect(shared.error);
        return {std::move(local), RecordSource::ThisBench};
    }
    std::set<std::string> ids;
    for (const CheckRecord& check : shared.checks) {
        ids.insert(check.record_id);
    }
    // When an id is on both sides, the server's copy is kept. For example, server A,B and local
    // B,C give A, B (from the server) and C.
    for (CheckRecord& check : local.checks) {
        if (!ids.contains(check.record_id)) {
            shared.checks.push_back(std::move(check));
        }
    }
    // The appended local checks break the server's order, so the whole list is sorted again.
    std::sort(shared.checks.begin(), shared.checks.end(), newerFirst);
    return {std::move(shared), RecordSource::Server};
}

SourcedCheck SharedRecordStore::lastCheckBeforeOnAnyBench(const LensKey& lens, CheckKind kind,
                                                          const QDateTime& before) {
    RecordRead local = local_.lastCheckBefore(lens, kind, before);
    if (!server_) {
        return {std::move(local), RecordSource::ThisBench};
    }
    RecordRead shared = server_->lastCheckBefore(lens, kind, before);
    if (!shared.error.empty()) {
        disconnect(shared.error);
        return {std::move(local), RecordSource::ThisBench};
    }
    // The local check wins only when it is strictly newer, so on equal time and id the server's
    // copy is kept.
    if (local.check && (!shared.check || newerFirst(*local.check, *shared.check))) {
        shared.check = std::move(local.check);
    }
    return {std::move(shared), RecordSource::Server};
}

} // namespace korvane
