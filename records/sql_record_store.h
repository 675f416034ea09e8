#pragma once

#include "records/record_location.h"
#include "records/record_store.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <cstddef>
#include <string>

namespace korvane {

// The records file in the station folder.
inline constexpr const char* RecordsFileName = "Korvane-records.sqlite";

// A check handed on from another store: added now, or found there already under its id.
enum class Delivery { Added, AlreadyThere };

struct RecordDelivery {
    Delivery delivery = Delivery::Added;
    std::string error; // empty when the check is there now

    bool delivered() const { return error.empty(); }
};

// How many checks wait to be sent, or why that cannot be told.
struct UnsentCount {
    long long count = 0;
    std::string error;
};

// The checks in an SQLite file or a PostgreSQL database, through Qt SQL on a connection of its
// own, with one schema and one set of migrations for both. The database is made at first use
// and migrated to the program's schema. A file that is no SQLite database, someone else's
// database, or one of a newer schema is named in the reason and never written to.
//
// Every call blocks its thread until the database answers; on a server, opening takes at most
// the connection string's connect_timeout (DefaultConnectTimeoutS unless it says otherwise).
class SqlRecordStore final : public RecordStore {
  public:
    // Opens, or makes, `folder`/Korvane-records.sqlite.
    explicit SqlRecordStore(const std::string& folder);
    explicit SqlRecordStore(const RecordLocation& location);
    ~SqlRecordStore() override;
    SqlRecordStore(const SqlRecordStore&) = delete;
    SqlRecordStore& operator=(const SqlRecordStore&) = delete;

    // The records file; empty for a server.
    const std::string& filePath() const { return path_; }
    // What every error and refusal starts with: the file, or the server's connection string.
    const std::string& place() const { return place_; }

    std::string unavailableReason() const override { return unavailable_reason_; }
    RecordWrite add(const CheckRecord& check) override;
    RecordsRead checksOf(const LensKey& lens) override;
    RecordsRead checksOfSerial(const std::string& serial_number) override;
    RecordRead lastCheckBefore(const LensKey& lens, CheckKind kind,
                               const QDateTime& before) override;

    // Adds a check made elsewhere, keeping its id. A check whose id is here already is taken
    // to be this one, sent again after its acknowledgement was lost: it is left as it is and
    // the delivery says so, within the same transaction, so two senders cannot both add it.
    RecordDelivery deliver(const CheckRecord& check);

    // The checks not yet marked sent to a shared server, oldest first, at most `at_most`.
    RecordsRead unsentChecks(std::size_t at_most);
    UnsentCount unsentCount();
    // Empty when the check is marked sent.
    std::string markSent(const std::string& record_id);

  private:
    // Empty when the database is ours and at the program's schema; else why it is not used.
    std::string openFile();
    std::string openServer(const std::string& connection);
    std::string migrate();
    std::string error(const std::string& what) const;
    RecordDelivery write(const CheckRecord& check, const std::string& id, bool keep_one_there);
    // The first `at_most` checks a prepared query selects, each with its marks and points.
    RecordsRead readChecks(QSqlQuery& query, std::size_t at_most);

    std::string path_;
    std::string place_;
    QString connection_name_;
    QSqlDatabase db_;
    std::string unavailable_reason_;
};

} // namespace korvane
