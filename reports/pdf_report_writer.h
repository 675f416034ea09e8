#pragma once

#include "reports/report_template.h"

#include <QImage>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// Gives the value of a [Variable] by name; none leaves the placeholder as written.
using ReportValueLookup = std::function<std::optional<std::string>(std::string_view name)>;

// The pictures a report shows, by the name of their picture object and by the file name of
// those stored with the layout. A picture object with none leaves its box empty.
struct ReportPictures {
    std::map<std::string, QImage> by_name;
    std::map<std::string, QImage> by_file;
};

// The text with every [Name] the lookup knows replaced by its value, in one pass: a value is
// never searched for names again. A value's last line end is dropped, so a one-line value can
// stand inside a line; its other line ends start new lines.
std::string FillPlaceholders(std::string_view text, const ReportValueLookup& lookup);

// Writes the report as a PDF file: A4 portrait, text as text with its fonts embedded, pictures
// at their own resolution. `notices` are printed at the foot of every page. The file is
// replaced whole or not at all; a failure throws std::runtime_error naming the file.
void WritePdfReport(const ReportTemplate& layout, const ReportValueLookup& lookup,
                    const ReportPictures& pictures, const std::vector<std::string>& notices,
                    const std::string& title, const std::string& path);

} // namespace korvane
