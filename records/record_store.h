#pragma once

#include "records/check_record.h"

#include <QDateTime>

#include <optional>
#include <string>
#include <vector>

namespace korvane {

// A write's outcome: the stored record's id, or why nothing was stored.
struct RecordWrite {
    std::string record_id;
    std::string error; // empty when stored

    bool stored() const { return error.empty(); }
};

// A lens's checks, newest first, or why they could not be read.
struct RecordsRead {
    std::vector<CheckRecord> checks;
    std::string error; // empty when read
};

// One check found, none, or why it could not be read.
struct RecordRead {
    std::optional<CheckRecord> check;
    std::string error; // empty when read
};

// Where the checks of every lens are kept. A store that could not be opened says why and
// refuses every call with that reason; the program goes on without it.
class RecordStore {
  public:
    virtual ~RecordStore() = default;

    // Empty when the store can be used.
    virtual std::string unavailableReason() const = 0;
    bool available() const { return unavailableReason().empty(); }

    // Keeps the check with all its results, or nothing of it.
    virtual RecordWrite add(const CheckRecord& check) = 0;
    // Every check of the lens, newest first.
    virtual RecordsRead checksOf(const LensKey& lens) = 0;
    // Every check of the lens with this serial number at any focal length, newest first: a
    // zoom's checks at each of its focal lengths.
    virtual RecordsRead checksOfSerial(const std::string& serial_number) = 0;
    // The newest completed check of this kind of the lens strictly before `before`: what a new
    // check is compared with. A cancelled check is never a comparison.
    virtual RecordRead lastCheckBefore(const LensKey& lens, CheckKind kind,
                                       const QDateTime& before) = 0;
};

} // namespace korvane
