#pragma once

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace korvane {

// Runs a poppler tool on a PDF and returns what it printed; empty when it failed.
inline QString popplerOutput(const QString& tool, QStringList arguments) {
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The PDF's text laid out as on the page.
inline QString pdfLayoutText(const std::string& pdf) {
    return popplerOutput(
        QStringLiteral("pdftotext"),
        {QStringLiteral("-layout"), QString::fromStdString(pdf), QStringLiteral("-")});
}

// One word of the PDF with its box, in millimetres from the sheet's top-left corner.
struct PdfWord {
    QString text;
    int page = 0;
    double left_mm = 0.0;
    double top_mm = 0.0;
    double right_mm = 0.0;
    double bottom_mm = 0.0;
};

inline std::vector<PdfWord> pdfWords(const std::string& pdf) {
    const QString html =
        popplerOutput(QStringLiteral("pdftotext"),
                      {QStringLiteral("-bbox"), QString::fromStdString(pdf), QStringLiteral("-")});
    static const QRegularExpression page_start(QStringLiteral("<page "));
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
                       "yMax=\"([0-9.]+)\">([^<]*)</word>"));
    constexpr double mm_per_point = 25.4 / 72.0;
    std::vector<PdfWord> words;
    const QStringList pages = html.split(page_start);
    for (qsizetype page = 1; page < pages.size(); ++page) {
        for (const QRegularExpressionMatch& match : word.globalMatch(pages[page])) {
            words.push_back(
                {match.captured(5).replace(QStringLiteral("&amp;"), QStringLiteral("&")),
                 static_cast<int>(page), match.captured(1).toDouble() * mm_per_point,
                 match.captured(2).toDouble() * mm_per_point,
                 match.captured(3).toDouble() * mm_per_point,
                 match.captured(4).toDouble() * mm_per_point});
        }
    }
    return words;
}

// The lines of the laid-out text that match a pattern.
inline int matchingLines(const QString& text, const QString& pattern) {
    const QRegularExpression expression(pattern);
    int count = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        count += expression.match(line).hasMatch() ? 1 : 0;
    }
    return count;
}

} // namespace korvane
