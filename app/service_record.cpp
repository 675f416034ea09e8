#include "app/service_record.h"

#include "records/check_comparison.h"

#include <utility>

namespace korvane {

ServiceRecord::ServiceRecord(BenchIdentity bench) : bench_(std::move(bench)) {}

std::string ServiceRecord::use(std::unique_ptr<RecordStore> store) {
    store_ = std::move(store);
    return store_ ? store_->unavailableReason() : std::string("no records are kept");
}

std::string ServiceRecord::keep(const CheckRecord& check) {
    if (!store_) {
        return "no records are kept";
    }
    const RecordWrite write = store_->add(check);
    if (!write.stored()) {
        return write.error;
    }
    if (check.kind == CheckKind::ScaleCheck) {
        last_scale_check_ = check;
        last_scale_check_->record_id = write.record_id;
    }
    return {};
}

RecordsRead ServiceRecord::checksOf(const LensKey& lens) {
    if (!store_) {
        return RecordsRead{.checks = {}, .error = "no records are kept"};
    }
    return store_->checksOf(lens);
}

std::optional<SinceLastCheck> ServiceRecord::sinceLastCheck(std::string& missing) {
    if (!last_scale_check_) {
        missing = "this check is not in the service record";
        return std::nullopt;
    }
    if (last_scale_check_->lens.serial_number.empty()) {
        missing = "the lens has no serial number (store or recall its lens memory)";
        return std::nullopt;
    }
    const RecordRead read = store_->lastCheckBefore(last_scale_check_->lens, CheckKind::ScaleCheck,
                                                    last_scale_check_->checked_at);
    if (!read.error.empty()) {
        missing = "the service record cannot be read: " + read.error;
        return std::nullopt;
    }
    if (!read.check) {
        missing = "none kept for this lens";
        return std::nullopt;
    }
    return SinceLastCheck{
        .checked_at = read.check->checked_at,
        .station_name = read.check->station_name,
        .changes = CompareScaleMarks(last_scale_check_->scale_marks, read.check->scale_marks),
    };
}

} // namespace korvane
