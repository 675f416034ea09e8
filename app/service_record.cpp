/*
 * Sends a lens's check records to a store that can be swapped, and remembers the focus-scale check
 * kept most recently so a report can compare its marks with the lens's previous check. Keep and
 * the two reads need a store set through use; without one, keep tells `not_kept` and the reads
 * return no checks with the no-store error. Writes answer later: a refused write is passed to
 * `not_kept` and also withdraws the remembered scale check if it is still the one that was
 * written.
 */
#include "app/service_record.h"

#include "records/check_comparison.h"

#include <utility>

namespace korvane {

namespace {

// The error keep and the reads give while use has set no store.
constexpr const char* no_store = "no records are kept";

} // namespace

ServiceRecord::ServiceRecord(BenchIdentity bench, std::function<void(const std::string&)> not_kept)
    : bench_(std::move(bench)), not_kept_(std::move(not_kept)) {}

// Replaces any earlier store; the remembered scale check stays across the change.
void ServiceRecord::use(std::unique_ptr<RecordKeeper> keeper) {
    keeper_ = std::move(keeper);
}

void ServiceRecord::keep(const CheckRecord& check) {
    if (!keeper_) {
        not_kept_(no_store);
        return;
    }
    // A report made before the store has answered compares with what was kept before this.
    const bool scale_check = check.kind == CheckKind::ScaleCheck;
    if (scale_check) {
        last_scale_check_ = check;
    }
    // The callback holds `this`, so this ServiceRecord must still exist when the store answers;
    // `at` picks out which scale check this write was.
    keeper_->add(check, [this, scale_check, at = check.checked_at](const RecordWrite& written) {
        if (written.stored()) {
            return;
        }
        // Withdrawn only while it is still this write's check, matched by its checked_at; a scale
        // check kept since then stays.
        if (scale_check && last_scale_check_ && last_scale_check_->checked_at == at) {
            last_scale_check_.reset();
        }
        not_kept_(written.error);
    });
}

// Without a store the result is an empty list with the no-store error; otherwise the store's
// answer is returned as it came.
RecordsRead ServiceRecord::checksOf(const LensKey& lens) {
    if (!keeper_) {
        return RecordsRead{.checks = {}, .error = no_store};
    }
    return keeper_->checksOf(lens);
}

RecordsRead ServiceRecord::checksOfSerial(const std::string& serial_number) {
    if (!keeper_) {
        return RecordsRead{.checks = {}, .error = no_store};
    }
    return keeper_->checksOfSerial(serial_number);
}

// The tests run in order: a remembered scale check, a serial number on its lens, a readable store,
// then an earlier kept check. The first that fails explains itself in `missing`. The earlier check
// is the lens's last scale check dated before the remembered one.
std::optional<SinceLastCheck> ServiceRecord::sinceLastCheck(std::string& missing) {
    if (!last_scale_check_) {
        missing = "this check is not in the service record";
        return std::nullopt;
    }
    if (last_scale_check_->lens.serial_number.empty()) {
        missing = "the lens has no serial number (store or recall its lens memory)";
        return std::nullopt;
    }
    const RecordRead read = keeper_->lastCheckBefore(last_scale_check_->lens, CheckKind::ScaleCheck,
                                                     last_scale_check_->checked_at);
    if (!read.error.empty()) {
        missing = "the service record cannot be read: " + read.error;
        return std::nullopt;
    }
    if (!read.check) {
        missing = "none kept for this lens";
        return std::nullopt;
    }
    // The time and the station come from the earlier check; the changes compare the newer marks
    // against the earlier ones.
    return SinceLastCheck{
        .checked_at = read.check->checked_at,
        .station_name = read.check->station_name,
        .changes = CompareScaleMarks(last_scale_check_->scale_marks, read.check->scale_marks),
    };
}

} // namespace korvane
