/*
 * Runs every call to the record store on one dedicated QThread, through a plain QObject moved onto
 * that thread that serves only as the target of queued calls. `postThere` queues work without
 * waiting, and `runThere` queues it and blocks until it has run. Both go through the same queue,
 * so work runs in call order. Results of queued work come back through a queued call on `this`, so
 * callbacks run on the thread that owns the keeper. The store is built, used and reset only inside
 * work on that thread.
 */
#include "app/record_keeper.h"

#include "records/sql_record_store.h"

#include <QMetaObject>

#include <utility>

namespace korvane {

RecordKeeper::RecordKeeper(std::string folder, std::string server_connection,
                           std::function<void(const std::string& reason)> opened)
    : server_connection_(std::move(server_connection)) {
    thread_.setObjectName(QStringLiteral("records"));
    worker_ = new QObject;
    worker_->moveToThread(&thread_);
    // Deletes the worker on its own thread once the thread's event loop has ended.
    connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
    thread_.start();
    // Queued rather than run inline: the store must be made on `thread_`, which has only just been
    // started.
    postThere([this, folder = std::move(folder), opened = std::move(opened)] {
        if (server_connection_.empty()) {
            store_ = std::make_unique<SqlRecordStore>(folder);
        } else {
            auto shared = std::make_unique<SharedRecordStore>(folder, server_connection_);
            // Non-owning view of the same object `store_` owns; it must be cleared whenever
            // `store_` is reset.
            shared_store_ = shared.get();
            store_ = std::move(shared);
        }
        const std::string reason = store_->unavailableReason();
        QMetaObject::invokeMethod(
            this, [opened, reason] { opened(reason); }, Qt::QueuedConnection);
    });
}

RecordKeeper::~RecordKeeper() {
    // Queued behind every earlier posted call, so pending writes finish before the store is
    // closed.
    runThere([this] {
        shared_store_ = nullptr;
        store_.reset();
    });
    thread_.quit();
    thread_.wait();
}

void RecordKeeper::runThere(const std::function<void()>& work) {
    // Blocks the caller until `work` has run; it must never be called from `thread_` itself, which
    // would wait on its own queue.
    QMetaObject::invokeMethod(worker_, work, Qt::BlockingQueuedConnection);
}

void RecordKeeper::postThere(std::function<void()> work) {
    QMetaObject::invokeMethod(worker_, std::move(work), Qt::QueuedConnection);
}

void RecordKeeper::add(CheckRecord check, std::function<void(const RecordWrite&)> done) {
    postThere([this, check = std::move(check), done = std::move(done)] {
        const RecordWrite written = store_->add(check);
        // Back on the caller's thread; dropped when the keeper has gone meanwhile.
        QMetaObject::invokeMethod(
            this, [done, written] { done(written); }, Qt::QueuedConnection);
    });
}

RecordsRead RecordKeeper::checksOf(const LensKey& lens) {
    RecordsRead read;
    runThere([this, &lens, &read] { read = store_->checksOf(lens); });
    return read;
}

RecordsRead RecordKeeper::checksOfSerial(const std::string& serial_number) {
    RecordsRead read;
    runThere([this, &serial_number, &read] { read = store_->checksOfSerial(serial_number); });
    return read;
}

RecordRead RecordKeeper::lastCheckBefore(const LensKey& lens, CheckKind kind,
                                         const QDateTime& before) {
    RecordRead read;
    runThere([&] { read = store_->lastCheckBefore(lens, kind, before); });
    return read;
}

void RecordKeeper::sendQueued(std::function<void(const SendReport&)> done) {
    postThere([this, done = std::move(done)] {
        // Without a server, `done` is never called.
        if (shared_store_ == nullptr) {
            return;
        }
        const SendReport report = shared_store_->sendQueued();
        QMetaObject::invokeMethod(
            this, [done, report] { done(report); }, Qt::QueuedConnection);
    });
}

} // namespace korvane
