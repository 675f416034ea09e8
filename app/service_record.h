#pragma once

#include "app/check_records.h"
#include "app/record_keeper.h"
#include "reports/report_values.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace korvane {

// The window's side of a lens's service record: the store it keeps checks in, the bench that
// made them, and the focus-scale check last kept, which a report compares with the one before.
class ServiceRecord {
  public:
    // `not_kept` hears of every check the store refused, with why, on the window's thread.
    ServiceRecord(BenchIdentity bench, std::function<void(const std::string&)> not_kept);

    // Takes the store the checks go to.
    void use(std::unique_ptr<RecordKeeper> keeper);
    const BenchIdentity& bench() const { return bench_; }
    RecordKeeper* keeper() { return keeper_.get(); }

    // Keeps a check; a refusal is told to `not_kept` once the store has answered.
    void keep(const CheckRecord& check);

    // Every check of the lens, newest first, or why they cannot be read.
    RecordsRead checksOf(const LensKey& lens);
    // Every check of the lens with this serial number, at any focal length, newest first.
    RecordsRead checksOfSerial(const std::string& serial_number);

    // For a report of the focus-scale check last kept: the lens's completed check before it
    // and every mark's change since, or why there is none.
    std::optional<SinceLastCheck> sinceLastCheck(std::string& missing);

  private:
    BenchIdentity bench_;
    std::function<void(const std::string&)> not_kept_;
    std::unique_ptr<RecordKeeper> keeper_;
    std::optional<CheckRecord> last_scale_check_;
};

} // namespace korvane
