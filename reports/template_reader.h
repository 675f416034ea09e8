#pragma once

#include "reports/report_template.h"

#include <QByteArray>

#include <cstddef>
#include <stdexcept>
#include <string>

namespace korvane {

// A template that cannot be used; the text names the file and the line or the field.
class ReportTemplateError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Largest template file read; a layout is a few kilobytes.
inline constexpr std::size_t MaxTemplateBytes = 256 * 1024;

// Reads a report template file (JSON of our own form, see station/BasicReport1.json). A file
// that is missing, not a plain file (a pipe, a device, a folder), larger than MaxTemplateBytes
// or damaged throws ReportTemplateError naming the file and why.
ReportTemplate ReadReportTemplate(const std::string& path);
// The same from text already read; `source` names it in errors.
ReportTemplate ParseReportTemplate(const QByteArray& text, const std::string& source);

// A picture file stored with a layout: a plain file name in the station folder, never a path.
bool IsPlainStationFileName(const std::string& name);

} // namespace korvane
