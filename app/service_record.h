#pragma once

#include "app/check_records.h"
#include "records/record_store.h"
#include "reports/report_values.h"

#include <memory>
#include <optional>
#include <string>

namespace korvane {

// The window's side of a lens's service record: the store it keeps checks in, the bench that
// made them, and the focus-scale check last kept, which a report compares with the one before.
class ServiceRecord {
  public:
    explicit ServiceRecord(BenchIdentity bench);

    // Takes the store the checks go to; the reason it cannot be used, empty when it can.
    std::string use(std::unique_ptr<RecordStore> store);
    const BenchIdentity& bench() const { return bench_; }

    // Keeps a check; empty when kept, else why not.
    std::string keep(const CheckRecord& check);

    // Every check of the lens, newest first, or why they cannot be read.
    RecordsRead checksOf(const LensKey& lens);

    // For a report of the focus-scale check last kept: the lens's completed check before it
    // and every mark's change since, or why there is none.
    std::optional<SinceLastCheck> sinceLastCheck(std::string& missing);

  private:
    BenchIdentity bench_;
    std::unique_ptr<RecordStore> store_;
    std::optional<CheckRecord> last_scale_check_;
};

} // namespace korvane
