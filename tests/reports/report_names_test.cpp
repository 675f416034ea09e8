/*
 * Checks that ProposedReportName joins a prefix to the moment a report was prepared, written as
 * the locale's short date followed by the time, with every separator turned into an underscore. It
 * also checks that PdfFileName adds ".pdf" only when the chosen name does not already end in it,
 * in either case. Each expectation is one row of a parameterised gtest suite.
 */
#include "reports/report_names.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

// One fixed moment serves every locale row, so only the field order and padding of the date differ
// between rows.
const QDateTime Prepared(QDate(2024, 3, 7), QTime(14, 5, 9));

struct NameCase {
    QLocale::Language language;
    QLocale::Territory territory;
    const char* prefix;
    const char* expected;
};

class ProposedName : public ::testing::TestWithParam<NameCase> {};

TEST_P(ProposedName, WritesTheLocaleDateAndTheTimeWithUnderscores) {
    const NameCase& c = GetParam();
    EXPECT_EQ(ProposedReportName(c.prefix, Prepared, QLocale(c.language, c.territory)), c.expected);
}

// The date part follows each locale: the United Kingdom gives 07_03_2024, the United States 3_7_24
// and China 2024_3_7. The time is always 14_05_09, zero-padded.
INSTANTIATE_TEST_SUITE_P(
    Locales, ProposedName,
    ::testing::Values(
        NameCase{QLocale::English, QLocale::UnitedKingdom, "BasicReport",
                 "BasicReport_07_03_2024_14_05_09"},
        NameCase{QLocale::English, QLocale::UnitedStates, "ZFCReport", "ZFCReport_3_7_24_14_05_09"},
        NameCase{QLocale::Chinese, QLocale::China, "BasicReport", "BasicReport_2024_3_7_14_05_09"},
        NameCase{QLocale::German, QLocale::Germany, "ZFCReport", "ZFCReport_07_03_24_14_05_09"}));

struct PdfNameCase {
    const char* chosen;
    const char* written;
};

class PdfName : public ::testing::TestWithParam<PdfNameCase> {};

TEST_P(PdfName, AddsTheExtensionOnlyWhenMissing) {
    EXPECT_EQ(PdfFileName(GetParam().chosen), GetParam().written);
}

// Only a trailing ".pdf" counts. "mine.pdf.txt" still gains ".pdf", and the dot in "v1.2" does not
// stop the extension being added.
INSTANTIATE_TEST_SUITE_P(Names, PdfName,
                         ::testing::Values(PdfNameCase{"/r/BasicReport_1", "/r/BasicReport_1.pdf"},
                                           PdfNameCase{"/r/mine.pdf", "/r/mine.pdf"},
                                           PdfNameCase{"/r/MINE.PDF", "/r/MINE.PDF"},
                                           PdfNameCase{"/r/mine.pdf.txt", "/r/mine.pdf.txt.pdf"},
                                           PdfNameCase{"/r/v1.2", "/r/v1.2.pdf"}));

} // namespace
} // namespace korvane
