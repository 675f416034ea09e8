#pragma once

#include "records/record_store.h"
#include "records/shared_record_store.h"

#include <QObject>
#include <QThread>

#include <functional>
#include <memory>
#include <string>

namespace korvane {

// The service record's store on a thread of its own, so that a disk's pause or a server that is
// slow or away never holds the window: a connection to a server may wait for its timeout. Calls
// run on that thread in the order they are made. A write returns at once and tells its outcome
// later on the caller's thread; a read waits for its answer, after every write made before it.
class RecordKeeper : public QObject {
  public:
    // Opens the station folder's file, and with a server connection string the shared store:
    // the file first, then the server. `opened` gets, on the caller's thread, why the store
    // cannot be used, empty when it can; a store that cannot be used refuses every call so.
    RecordKeeper(std::string folder, std::string server_connection,
                 std::function<void(const std::string& reason)> opened);
    // Finishes what was asked, closes the store on its thread, and ends the thread.
    ~RecordKeeper() override;
    RecordKeeper(const RecordKeeper&) = delete;
    RecordKeeper& operator=(const RecordKeeper&) = delete;

    bool shared() const { return !server_connection_.empty(); }

    // Keeps the check; `done` gets the outcome on the caller's thread.
    void add(CheckRecord check, std::function<void(const RecordWrite&)> done);
    RecordsRead checksOf(const LensKey& lens);
    RecordsRead checksOfSerial(const std::string& serial_number);
    RecordRead lastCheckBefore(const LensKey& lens, CheckKind kind, const QDateTime& before);
    // With a server: sends the queued checks; `done` gets what the round did on the caller's
    // thread.
    void sendQueued(std::function<void(const SendReport&)> done);

  private:
    // Runs `work` on the store's thread and waits for it.
    void runThere(const std::function<void()>& work);
    // Runs `work` on the store's thread without waiting.
    void postThere(std::function<void()> work);

    std::string server_connection_;
    QThread thread_;
    QObject* worker_ = nullptr; // lives on `thread_`; the store's calls are queued to it
    // Made, used and destroyed on `thread_` only: Qt SQL connections belong to their thread.
    std::unique_ptr<RecordStore> store_;
    SharedRecordStore* shared_store_ = nullptr; // `store_` when the records are shared
};

} // namespace korvane
