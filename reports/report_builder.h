#pragma once

#include "reports/report_template.h"
#include "reports/report_values.h"

#include <QImage>

#include <map>
#include <string>
#include <vector>

namespace korvane {

// The template file of a report in the station folder: "BasicReport1.json", "ZoomReport1.json".
std::string TemplateFileName(ReportVersion version);
// The layout the program carries for a report, used when its template file is missing or
// cannot be used; the same layout as the template shipped with the program.
ReportTemplate BuiltInLayout(ReportVersion version);

// The pictures the program renders for a report, by picture name ("Picture1", "Picture7",
// "Picture8", "FocusScale", "MainFocusAxis"). The logo ("Picture2") and the contrast history
// ("ContrastHistory") the report makes itself.
using ProgramPictures = std::map<std::string, QImage>;

// Makes one report into `pdf_path`: the station's template, or the built-in layout when it is
// missing or damaged; values from `context`; pictures from `pictures` and the station folder.
// Whatever is left out is named at the foot of the page. Returns those notices. Throws
// std::runtime_error when the file cannot be written.
std::vector<std::string> MakeReport(const ReportContext& context, const std::string& station_dir,
                                    const ProgramPictures& pictures, const std::string& pdf_path);

} // namespace korvane
