#pragma once

#include "records/record_store.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <cstddef>
#include <string>

namespace korvane {

// The records file in the station folder.
inline constexpr const char* RecordsFileName = "Korvane-records.sqlite";

// The checks in an SQLite file, through Qt SQL on a connection of its own. The file is made at
// first use and migrated to the program's schema. A file that is no SQLite database, someone
// else's database, or one of a newer schema is named in the reason and never written to.
class SqlRecordStore final : public RecordStore {
  public:
    // Opens, or makes, `folder`/Korvane-records.sqlite.
    explicit SqlRecordStore(const std::string& folder);
    ~SqlRecordStore() override;
    SqlRecordStore(const SqlRecordStore&) = delete;
    SqlRecordStore& operator=(const SqlRecordStore&) = delete;

    const std::string& filePath() const { return path_; }

    std::string unavailableReason() const override { return unavailable_reason_; }
    RecordWrite add(const CheckRecord& check) override;
    RecordsRead checksOf(const LensKey& lens) override;
    RecordRead lastCheckBefore(const LensKey& lens, CheckKind kind,
                               const QDateTime& before) override;

  private:
    // Empty when the file is ours and at the program's schema; else why it is not used.
    std::string open();
    std::string error(const std::string& what) const;
    // The first `at_most` checks a prepared query selects, each with its marks and points.
    RecordsRead readChecks(QSqlQuery& query, std::size_t at_most);

    std::string path_;
    QString connection_name_;
    QSqlDatabase db_;
    std::string unavailable_reason_;
};

} // namespace korvane
