#include "reports/report_names.h"

#include <QString>

namespace korvane {

namespace {

// Anything but letters and digits becomes "_", so no locale can put a path separator, a blank
// or a colon into a file name.
QString underscored(const QString& text) {
    QString result = text;
    for (QChar& c : result) {
        if (!c.isLetterOrNumber()) {
            c = QLatin1Char('_');
        }
    }
    return result;
}

} // namespace

std::string ProposedReportName(std::string_view prefix, const QDateTime& now,
                               const QLocale& locale) {
    const QString date = underscored(locale.toString(now.date(), QLocale::ShortFormat));
    const QString time = now.time().toString(QStringLiteral("HH_mm_ss"));
    return std::string(prefix) + "_" + date.toStdString() + "_" + time.toStdString();
}

std::string PdfFileName(const std::string& chosen) {
    if (QString::fromStdString(chosen).endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) {
        return chosen;
    }
    return chosen + ".pdf";
}

} // namespace korvane
