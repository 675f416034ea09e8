#pragma once

#include "records/record_export.h"

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// Reads an export back the way a workshop's own program would, strictly: anything outside the
// documented layout fails the running test.

// The CSV's lines, the first naming the columns; every line as wide as the first.
class CsvTable {
  public:
    explicit CsvTable(const std::string& csv);

    // Lines after the column names.
    std::size_t rowCount() const { return rows_.empty() ? 0 : rows_.size() - 1; }
    // A field as written, before unquoting of formula text.
    std::string at(std::size_t row, std::string_view column) const;

  private:
    std::vector<std::vector<std::string>> rows_;
    std::map<std::string, std::size_t, std::less<>> columns_;
};

std::vector<CheckRecord> ChecksOfCsv(const std::string& csv);
std::vector<CheckRecord> ChecksOfJson(const std::string& json);
std::vector<CheckRecord> ChecksOf(ExportFormat format, const std::string& text);

} // namespace korvane
