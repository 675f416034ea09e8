#pragma once

#include <QDateTime>
#include <QLocale>

#include <string>
#include <string_view>

namespace korvane {

// The name a save dialog proposes: prefix, "_", the date in the locale's short form and the
// time as hours, minutes and seconds, every separator written as "_"
// ("BasicReport_07_03_2024_14_05_09"). Built directly: no number format of the program changes.
std::string ProposedReportName(std::string_view prefix, const QDateTime& now,
                               const QLocale& locale);

// The file a chosen name is written to: ".pdf" added unless the name already ends in it.
std::string PdfFileName(const std::string& chosen);

} // namespace korvane
