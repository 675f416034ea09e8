/*
 * Tests the PDF report end to end. ReportStation copies the shipped templates, logo and example
 * pictures into a temporary station folder, holds a KorvaneState and the program's pictures, and
 * make() runs MakeReport into report.pdf there. Each test then reads the PDF back through poppler
 * tools: words with their positions, text laid out in lines, the list of images and the font
 * table. The tests check placement against the template, values on their label lines, what each
 * missing or unusable file leaves out, font embedding and page counts, the optional MTF page, the
 * zoom-focus report, long texts staying in their boxes, and placeholder filling.
 */
#include "reports/pdf_report_writer.h"

#include "reports/report_builder.h"
#include "reports/template_reader.h"
#include "reports/text_fit.h"
#include "tests/reports/pdf_text.h"
#include "tests/storage/station_file_kinds.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <map>

namespace korvane {
namespace {

// Template coordinates start inside this margin, so a sheet position is Margin plus the template's
// value.
constexpr double Margin = ReportMarginMm;

// A station folder of its own holding the shipped templates, logo and example pictures.
class ReportStation {
  public:
    ReportStation() {
        const QDir shipped(QStringLiteral(KORVANE_STATION_DIR));
        // Only the basic and zoom templates with their example pictures, and the logo, are copied.
        // The folder holds nothing else the report could pick up.
        for (const QString& name :
             shipped.entryList({QStringLiteral("BasicReport1*"), QStringLiteral("ZoomReport1*"),
                                QStringLiteral("logo.jpg")})) {
            QFile::copy(shipped.filePath(name), folder_.filePath(name));
        }
        state.SetupSettings.MeterFeet = u'M';
        state.SetupSettings.Gain = 12;
        state.SetupSettings.GraphGain = 7;
        state.SetupSettings.MeetZoomFactor = 3;
        state.SetupSettings.BFAfstand = 300000;
        // Preset row 2, which CurrentWaarde selects. Its first label is the one shown in metres,
        // and its second the one the Feet case expects when MeterFeet is 'F'.
        state.Afstandtabel[2][0][0] = {" 1.00 ", 239785, 1};
        state.Afstandtabel[2][0][1] = {" 3'4\" ", 250539, 0};
        state.CurrentWaarde = 2;
        state.FocusAtPreset = true;
        // The pictures are keyed by the names the templates ask for; the LeftOut cases remove one
        // of them at a time.
        QImage camera(640, 480, QImage::Format_RGB32);
        camera.fill(Qt::gray);
        pictures["Picture1"] = camera;
        pictures["Picture7"] = QImage(368, 536, QImage::Format_RGB32);
        pictures["Picture7"].fill(Qt::black);
        pictures["FocusScale"] = QImage(920, 130, QImage::Format_RGB32);
        pictures["FocusScale"].fill(Qt::yellow);
        pictures["MainFocusAxis"] = QImage(920, 75, QImage::Format_RGB32);
        pictures["MainFocusAxis"].fill(Qt::white);
    }

    std::string dir() const { return folder_.path().toStdString(); }
    std::string path(const char* name) const {
        return folder_.filePath(QLatin1String(name)).toStdString();
    }
    void remove(const char* name) const { QFile::remove(QString::fromStdString(path(name))); }
    // Used to replace a shipped template with a test's own text, damaged or minimal.
    void write(const char* name, const QByteArray& text) const {
        QFile file(QString::fromStdString(path(name)));
        file.open(QIODevice::WriteOnly);
        file.write(text);
    }

    // Makes the report into report.pdf and returns its path. The report shows that path as its
    // file name unless one is set.
    std::string make(ReportVersion version = ReportVersion::Basic) {
        const std::string pdf = path("report.pdf");
        // The file name is set only when none is given, so the long-text cases keep their own
        // name.
        if (state.Meting.ReportName.empty()) {
            state.Meting.ReportName = pdf;
        }
        // A fixed preparation time and a British locale make the date print day first, as the
        // Header pattern expects.
        ReportContext context{.state = state,
                              .version = version,
                              .bf_offset_shown = bf_offset_shown,
                              .focal_length_shown = focal_length_shown,
                              .program_version = program_version,
                              .prepared = QDateTime(QDate(2024, 3, 7), QTime(14, 5, 9)),
                              .locale = QLocale(QLocale::English, QLocale::UnitedKingdom)};
        context.since_last_check = since_last_check;
        // The text the report prints when no earlier check is given; the ScaleCheckRows case
        // expects it.
        context.since_last_check_missing = "none kept for this lens";
        MakeReport(context, dir(), pictures, pdf);
        return pdf;
    }

    KorvaneState state;
    ProgramPictures pictures;
    std::string bf_offset_shown = "0.016 mm";
    std::string focal_length_shown = "75.0 mm";
    std::string program_version = "V 1.0.6 test";
    std::optional<SinceLastCheck> since_last_check;

  private:
    QTemporaryDir folder_;
};

int imageCount(const std::string& pdf) {
    const QString list = popplerOutput(QStringLiteral("pdfimages"),
                                       {QStringLiteral("-list"), QString::fromStdString(pdf)});
    // pdfimages -list prints two header lines, then one line per image, so subtracting 2 leaves
    // the image count.
    return static_cast<int>(list.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size()) - 2;
}

struct Placed {
    const char* word;
    int page;
    double left_mm; // from the sheet's edge
    // The word's top edge, matched within 1.5 mm; left_mm is matched within 1 mm.
    double top_mm;
};

TEST(BasicReport, PutsTheLayoutsTextsAndValuesWhereTheTemplateSays) {
    ReportStation station;
    const std::vector<PdfWord> words = pdfWords(station.make());
    ASSERT_FALSE(words.empty()) << "pdftotext (poppler-utils) could not read the report";
    const Placed expected[] = {
        {"Inventory#", 1, Margin + 99, Margin + 30},
        {"Engineer", 1, Margin + 6, Margin + 45},
        {"Abberations", 1, Margin + 4, Margin + 206.5},
        {"Notes", 1, Margin + 4, Margin + 241},
        {"12", 1, Margin + 31, Margin + 134},
        {"7", 1, Margin + 31, Margin + 139},
        {"Coma", 1, Margin + 151 + 11 - 9, Margin + 235},
        {"Program", 2, Margin + 6, Margin + 16},
    };
    for (const Placed& place : expected) {
        // A word is matched by its text, its page and its top edge, so the same word elsewhere on
        // the sheet is not taken.
        const auto found = std::find_if(words.begin(), words.end(), [&](const PdfWord& word) {
            return word.text == QLatin1String(place.word) && word.page == place.page &&
                   std::abs(word.top_mm - place.top_mm) < 1.5;
        });
        ASSERT_NE(found, words.end()) << place.word << " on page " << place.page;
        // A caption's left edge depends on its width, so only its centre is checked: Margin + 162,
        // the middle of its picture. The left given for it above is not used.
        if (std::string_view(place.word) == "Coma") {
            EXPECT_NEAR((found->left_mm + found->right_mm) / 2, Margin + 151 + 11, 1.0)
                << "captions are centred under their pictures";
        } else {
            EXPECT_NEAR(found->left_mm, place.left_mm, 1.0) << place.word;
        }
    }
    const auto title = std::find_if(words.begin(), words.end(), [](const PdfWord& word) {
        return word.text == QLatin1String("Evaluation-report");
    });
    ASSERT_NE(title, words.end());
    // The title is centred on the page's full width, margins included.
    EXPECT_NEAR((title->left_mm + title->right_mm) / 2, ReportPageWidthMm / 2, 1.0);
}

struct LayoutCase {
    const char* name;
    std::function<void(KorvaneState&)> arrange;
    // Each pattern must match exactly one line, so a value printed twice, or away from its label,
    // fails.
    std::vector<const char*> lines; // patterns, each matching one line of the laid-out text
};

void PrintTo(const LayoutCase& c, std::ostream* out) {
    *out << c.name;
}

class BasicReportValues : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(BasicReportValues, StandOnTheirLabelsLines) {
    ReportStation station;
    GetParam().arrange(station.state);
    // The layout text keeps each line's words on one line, so a label and its value can be matched
    // together.
    const QString text = pdfLayoutText(station.make());
    ASSERT_FALSE(text.isEmpty());
    for (const char* pattern : GetParam().lines) {
        EXPECT_EQ(matchingLines(text, QString::fromUtf8(pattern)), 1) << pattern << "\n"
                                                                      << text.toStdString();
    }
}

// The Squeeze index is printed as these patterns expect: index 1 as a factor with the index, index
// 4 as the index alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, BasicReportValues,
    ::testing::Values(
        LayoutCase{"Desqueeze13",
                   [](KorvaneState& s) { s.SetupSettings.Squeeze = 1; },
                   {R"(De-squeeze\s+:\s+1\.3X, 1\s*$)"}},
        LayoutCase{"Desqueeze185",
                   [](KorvaneState& s) { s.SetupSettings.Squeeze = 4; },
                   {R"(De-squeeze\s+:\s+4\s*$)"}},
        LayoutCase{"Size",
                   [](KorvaneState& s) {
                       s.SetupSettings.MSx = 250;
                       s.SetupSettings.MSy = 100;
                   },
                   {R"(Size\s+:\s+250 x 100\s*$)"}},
        LayoutCase{"AtInfinity",
                   [](KorvaneState& s) { s.CurrentWaarde = -1; },
                   // pdftotext reads the blank before the wide infinity glyph as no gap.
                   {R"(BF offset\s+:\s+0\.016 mm\s+@ ?∞\s*$)", R"(Focus dist\.\s+:\s+∞\s*$)"}},
        LayoutCase{"Feet",
                   [](KorvaneState& s) {
                       s.SetupSettings.MeterFeet = u'F';
                       s.FocusAtPreset = false;
                   },
                   {R"(BF offset\s+:\s+0\.016 mm\s+@ 3'4"\s*$)", R"(Focus dist\.\s+:\s+3'4"\s*$)",
                    R"(Unit\s+:\s+Feet and inches\s*$)"}},
        LayoutCase{"ScaleCheckNotRun",
                   [](KorvaneState&) {},
                   {R"(^\s*Focus scale check\s*$)", R"(^\s*Not run\s*$)"}},
        LayoutCase{
            "ScaleCheckRows",
            [](KorvaneState& s) {
                // Row 1 is fully measured and row 2 has no focused count and is not measured, so
                // its columns print as dashes.
                ScaleCheckResult& check = s.ScaleCheck;
                check.focal_length_mm = 75.0;
                check.tolerance_dof = 0.5;
                check.rows.resize(2);
                check.rows[0] = {1,       "0.70", 38144, false, 700.0,
                                 38744.0, 699.1,  -0.9,  -0.24, ScaleVerdict::Within};
                check.rows[1] = {2,      "0.80",
                                 105358, false,
                                 800.0,  std::nullopt,
                                 0.0,    0.0,
                                 0.0,    ScaleVerdict::NotMeasured};
            },
            {R"(Mark\s+Focused at\s+Error\s+Error \(depths of field\)\s+Verdict\s+Since last\s*$)",
             R"(Focus scale check\s+Since the last check: none kept for this lens\s*$)",
             R"(0\.70\s+699 mm\s+-0\.9 mm\s+-0\.24\s+within\s*$)",
             R"(0\.80\s+-\s+-\s+-\s+not measured\s*$)",
             R"(Bank 1, metre marks, focal length 75\.0 mm)"}},
        LayoutCase{"Header",
                   [](KorvaneState&) {},
                   {R"(Date & time\s+:\s+07/03/2024 / 14:05:09\s+Inventory#\s+:)",
                    R"(Camera gain\s+:\s+12\s*$)", R"(Focal Lenght\s+:\s+75\.0 mm\s*$)",
                    R"(Infinity reference\s+:\s+300000 counts)"}}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

struct LeftOutCase {
    const char* name;
    std::function<void(ReportStation&)> arrange;
    // A notice of what was left out, matched at least once.
    const char* notice; // pattern of the line at the foot of the page
    // How many fewer images than the complete report. The template cases expect none fewer, so the
    // built-in layout places as many images.
    int images_lost;
};

void PrintTo(const LeftOutCase& c, std::ostream* out) {
    *out << c.name;
}

class LeftOut : public ::testing::TestWithParam<LeftOutCase> {};

TEST_P(LeftOut, LeavesItsBoxEmptyAndSaysSoAtTheFoot) {
    ReportStation complete;
    const std::string whole = complete.make();
    // The complete report sets the baseline image count and must carry no left-out notice of its
    // own.
    const int all_images = imageCount(whole);
    ASSERT_GE(all_images, 7) << "logo, camera, graph, four examples";
    ASSERT_EQ(matchingLines(pdfLayoutText(whole), QStringLiteral("Built-in|No logo|left empty")),
              0);

    ReportStation station;
    GetParam().arrange(station);
    const std::string pdf = station.make();
    const QString text = pdfLayoutText(pdf);
    EXPECT_GE(matchingLines(text, QString::fromUtf8(GetParam().notice)), 1) << text.toStdString();
    // Camera gain is still printed, so losing one file does not stop the rest of the report.
    EXPECT_EQ(matchingLines(text, QStringLiteral(R"(Camera gain\s+:\s+12)")), 1);
    EXPECT_EQ(imageCount(pdf), all_images - GetParam().images_lost);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LeftOut,
    ::testing::Values(
        LeftOutCase{"Logo", [](ReportStation& s) { s.remove("logo.jpg"); },
                    R"(No logo: logo\.jpg is not in the station folder\.)", 1},
        LeftOutCase{"ExamplePicture", [](ReportStation& s) { s.remove("BasicReport1-coma.png"); },
                    R"(Picture file BasicReport1-coma\.png is not in the station folder\.)", 1},
        LeftOutCase{"CameraPicture", [](ReportStation& s) { s.pictures.erase("Picture1"); },
                    R"(Picture1 left empty)", 1},
        LeftOutCase{"Template", [](ReportStation& s) { s.remove("BasicReport1.json"); },
                    R"(Built-in layout: the template BasicReport1\.json is not in the station)", 0},
        LeftOutCase{"DamagedTemplate",
                    [](ReportStation& s) { s.write("BasicReport1.json", "{\n  \"pages\": [,\n"); },
                    R"(Built-in layout: the template cannot be used: .*BasicReport1\.json: line 2)",
                    0},
        LeftOutCase{
            "TemplateAPipe",
            [](ReportStation& s) {
                s.remove("BasicReport1.json");
                // A named pipe where the template was. Opening it for reading would wait for a
                // writer, so the report must refuse it as not a plain file.
                makeFifo(s.path("BasicReport1.json"));
            },
            R"(Built-in layout: the template cannot be used: .*BasicReport1\.json: is not a)", 0},
        LeftOutCase{"LogoAPipe",
                    [](ReportStation& s) {
                        s.remove("logo.jpg");
                        makeFifo(s.path("logo.jpg"));
                    },
                    R"(No logo: .*logo\.jpg: is not a plain file)", 1},
        LeftOutCase{"ExamplePictureAFolder",
                    [](ReportStation& s) {
                        s.remove("BasicReport1-coma.png");
                        makeFolder(s.path("BasicReport1-coma.png"));
                    },
                    R"(Picture file .*BasicReport1-coma\.png: is not a plain file)", 1}),
    [](const ::testing::TestParamInfo<LeftOutCase>& info) { return info.param.name; });

TEST(BasicReport, EmbedsEveryFontAndIsTwoPages) {
    ReportStation station;
    const std::string pdf = station.make();
    const QStringList fonts =
        popplerOutput(QStringLiteral("pdffonts"), {QString::fromStdString(pdf)})
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_GT(fonts.size(), 2) << "a header and at least one font";
    // pdffonts prints two header lines. The type column can hold blanks, so emb is counted from
    // the end: fifth from the end, before sub, uni and the two-part object id.
    for (qsizetype row = 2; row < fonts.size(); ++row) {
        const QStringList columns = fonts[row].split(QLatin1Char(' '), Qt::SkipEmptyParts);
        ASSERT_GE(columns.size(), 5);
        EXPECT_EQ(columns[columns.size() - 5], QStringLiteral("yes")) << fonts[row].toStdString();
    }
    const QString text = pdfLayoutText(pdf);
    // pdftotext ends each page with a form feed, so two form feeds mean two pages.
    EXPECT_EQ(text.count(QLatin1Char('\f')), 2);
    EXPECT_EQ(matchingLines(text, QStringLiteral(R"(^\s*Made with Korvane, V 1\.0\.6 test\.)")), 2)
        << "the footer on both pages";
}

// The MTF page is there only when the program gives its pictures, and then with them in place
// of empty boxes.
TEST(BasicReport, HasTheMtfPageOnlyWhenMtfWasMeasured) {
    ReportStation station;
    int images_without = 0;
    // One station is made twice. The first run, without MTF pictures, sets the image count; the
    // second adds the two pictures and expects a third page and exactly two more images.
    for (const bool measured : {false, true}) {
        if (measured) {
            for (const char* name : {"MtfCurves", "ThroughFocusMtf"}) {
                station.pictures[name] = QImage(368, 460, QImage::Format_RGB32);
                station.pictures[name].fill(Qt::black);
            }
        }
        const std::string pdf = station.make();
        const QString text = pdfLayoutText(pdf);
        EXPECT_EQ(text.count(QLatin1Char('\f')), measured ? 3 : 2);
        EXPECT_EQ(matchingLines(text, QStringLiteral("Sharpness: slanted-edge MTF")),
                  measured ? 1 : 0);
        EXPECT_EQ(matchingLines(text, QStringLiteral("left empty")), 0) << text.toStdString();
        if (measured) {
            EXPECT_EQ(imageCount(pdf), images_without + 2) << "both MTF pictures printed";
        } else {
            images_without = imageCount(pdf);
        }
    }
}

// A station's template made before the MTF page: the program's own page follows its pages.
TEST(BasicReport, AddsTheMtfPageToAStationTemplateWithoutIt) {
    ReportStation station;
    // A station template of one page with one text box, and no MTF page of its own.
    station.write("BasicReport1.json", R"({"korvane_report": 1, "pages": [{"objects": [
        {"type": "text", "x_mm": 4, "y_mm": 4, "text": "Station page", "width_mm": 100}]}]})");
    for (const char* name : {"MtfCurves", "ThroughFocusMtf"}) {
        station.pictures[name] = QImage(368, 460, QImage::Format_RGB32);
        station.pictures[name].fill(Qt::black);
    }
    const QString text = pdfLayoutText(station.make());
    // The station's single page is followed by the program's MTF page, making two.
    EXPECT_EQ(text.count(QLatin1Char('\f')), 2);
    const QStringList pages = text.split(QLatin1Char('\f'));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Station page")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Sharpness: slanted-edge MTF")));
}

TEST(ZoomFocusReport, ListsThePointsAndShowsTheGraph) {
    ReportStation station;
    station.state.ZTNummer = 2;
    station.state.ZoomTrack[0] = {24.0, 0.012};
    station.state.ZoomTrack[1] = {35.5, -0.25};
    // The pictures are replaced whole, so only the zoom-track graph is given. No left-out notice
    // then means the zoom template asks for no other program picture.
    station.pictures = {{"Picture8", QImage(1009, 122, QImage::Format_RGB32)}};
    const std::string pdf = station.make(ReportVersion::ZoomFocus);
    const QString text = pdfLayoutText(pdf);
    EXPECT_EQ(matchingLines(text, QStringLiteral(R"(^\s*0\s+24\.0 mm\s+0\.012 mm)")), 1)
        << text.toStdString();
    // The offset prints with three decimals, so -0.25 shows as -0.250.
    EXPECT_EQ(matchingLines(text, QStringLiteral(R"(^\s*1\s+35\.5 mm\s+-0\.250 mm)")), 1);
    EXPECT_EQ(matchingLines(text, QStringLiteral("Zoom-focus report")), 1);
    EXPECT_EQ(matchingLines(text, QStringLiteral("Built-in|No logo|left empty")), 0);
    EXPECT_EQ(imageCount(pdf), 2) << "logo and zoom-track graph";
}

// Long values in every text a report fills: the file name shown, the preset labels (also in
// the focus distances and the scale check's marks), the texts repeated from the window, the
// version, and the largest numbers.
struct LongTextCase {
    const char* name;
    std::string file_name;
    std::string label;
    // Also the number of changes since the last check; the zoom-track points are capped at the
    // array's size.
    int rows; // marks of the scale check and zoom-track points
    // The expected result: whether an ellipsis appears anywhere in the report.
    bool cut; // some text does not fit its box even at the smallest size
};

void PrintTo(const LongTextCase& c, std::ostream* out) {
    *out << c.name;
}

std::string repeated(std::string_view piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

void fillEveryValue(ReportStation& station, const LongTextCase& c) {
    // Every page printed: the MTF page's pictures given as well.
    for (const char* name : {"MtfCurves", "ThroughFocusMtf"}) {
        station.pictures[name] = QImage(368, 460, QImage::Format_RGB32);
        station.pictures[name].fill(Qt::black);
    }
    KorvaneState& s = station.state;
    s.Meting.ReportName = c.file_name;
    station.bf_offset_shown = c.label;
    station.focal_length_shown = c.label;
    station.program_version = c.label;
    // The lowest int has the longest decimal form an int can have, with eleven characters and a
    // sign.
    constexpr int lowest = std::numeric_limits<int>::min();
    s.SetupSettings.Gain = lowest;
    s.SetupSettings.GraphGain = lowest;
    s.SetupSettings.MeetZoomFactor = lowest;
    s.SetupSettings.MSx = lowest;
    s.SetupSettings.MSy = lowest;
    s.SetupSettings.Squeeze = lowest;
    s.SetupSettings.Macro = true;
    // The largest int gives the longest positive count.
    s.SetupSettings.BFAfstand = std::numeric_limits<int>::max();
    // Every preset row carries the long label followed by its number, so every distance that could
    // be shown is long.
    for (int row = 1; row <= PresetRows; ++row) {
        s.Afstandtabel[row][0][0] = {c.label + " " + std::to_string(row), 1000 * row, 1};
    }
    s.CurrentWaarde = 2;
    s.FocusAtPreset = false;
    s.IOWaarden.CollimatorLens = true;
    s.TargetLocation = 2345;
    s.ScaleCheck.focal_length_mm = 1e9;
    s.ScaleCheck.tolerance_dof = 1e9;
    for (int row = 1; row <= c.rows; ++row) {
        s.ScaleCheck.rows.push_back(
            {row, c.label + " " + std::to_string(row), 1000 * row, true, 1e12, 1e12, -1e12, -1e12,
             -1e9, row % 2 == 0 ? ScaleVerdict::Outside : ScaleVerdict::NotMeasured});
    }
    // Capped so the loop below stays inside ZoomTrack.
    s.ZTNummer = std::min(c.rows, static_cast<int>(ZoomTrackArray::count));
    for (int i = 0; i < s.ZTNummer; ++i) {
        // Large negative values, each different, so no two rows print alike.
        s.ZoomTrack[i] = {-1e12 - i, -1e12 + i};
    }
    station.pictures["Picture8"] = QImage(1009, 122, QImage::Format_RGB32);
    station.pictures["Picture8"].fill(Qt::white);
    SinceLastCheck since{.checked_at = QDateTime(QDate(2024, 3, 1), QTime(9, 30)),
                         .station_name = c.label,
                         .changes = {}};
    for (int row = 1; row <= c.rows; ++row) {
        // Each change carries the long label as its mark and a huge negative change.
        since.changes.push_back(MarkChange{.mark = c.label, .change_mm = -1e12});
    }
    station.since_last_check = since;
}

// The lens's earlier check: when and where in the section's title line, each mark's change
// beside its verdict.
TEST(BasicReportSinceLastCheck, StandsBesideTheScaleCheck) {
    ReportStation station;
    ScaleCheckResult& check = station.state.ScaleCheck;
    check.rows.resize(2);
    // Only the first row is measured. The second gets only its mark, so it prints dashes and its
    // change prints as a dash too.
    check.rows[0] = {1,       "0.70", 38144, false, 700.0,
                     38744.0, 699.1,  -0.9,  -0.24, ScaleVerdict::Within};
    check.rows[1].mark = "0.80";
    station.since_last_check = SinceLastCheck{
        .checked_at = QDateTime(QDate(2024, 3, 1), QTime(9, 30)),
        .station_name = "bench-2",
        .changes = {MarkChange{.mark = "0.70", .change_mm = 1.5}, MarkChange{.mark = "0.80"}}};
    const QString text = pdfLayoutText(station.make());
    for (const char* pattern :
         {R"(Focus scale check\s+Since the last check: 01/03/2024 09:30, station bench-2\s*$)",
          R"(0\.70\s+699 mm\s+-0\.9 mm\s+-0\.24\s+within\s+\+1\.5 mm\s*$)",
          R"(0\.80\s+-\s+-\s+-\s+not measured\s+-\s*$)"}) {
        EXPECT_EQ(matchingLines(text, QString::fromUtf8(pattern)), 1) << pattern << "\n"
                                                                      << text.toStdString();
    }
}

// A box in millimetres from the sheet's top-left corner.
struct SheetBox {
    double left_mm;
    double top_mm;
    double right_mm;
    double bottom_mm;
};

SheetBox sheetBoxOf(const ReportObject& object) {
    // Adds the margin to the template's coordinates to give the box on the sheet.
    return {Margin + object.x_mm, Margin + object.y_mm, Margin + object.x_mm + object.width_mm,
            Margin + object.y_mm + object.height_mm};
}

// pdftotext gives a word the font's full ascent and descent, so the lines of one text touch;
// a hair more than rounding is allowed.
constexpr double WordToleranceMm = 0.05;
// The words pdftotext finds lie a tenth of a millimetre up and left of where the writer puts
// them.
constexpr double PlaceToleranceMm = 0.15;

bool inside(const PdfWord& word, const SheetBox& box) {
    // The box is widened by PlaceToleranceMm on every side, so the writer's small shift up and
    // left still counts as inside.
    return word.left_mm >= box.left_mm - PlaceToleranceMm &&
           word.right_mm <= box.right_mm + PlaceToleranceMm &&
           word.top_mm >= box.top_mm - PlaceToleranceMm &&
           word.bottom_mm <= box.bottom_mm + PlaceToleranceMm;
}

bool overlap(const PdfWord& a, const PdfWord& b) {
    // Both boxes are shrunk by WordToleranceMm, so lines of one text that only touch do not count.
    // For example, a bottom at 20.00 mm and the next top at 19.98 mm give 19.98 < 19.95, which is
    // false, so there is no overlap.
    return a.page == b.page && a.left_mm < b.right_mm - WordToleranceMm &&
           b.left_mm < a.right_mm - WordToleranceMm && a.top_mm < b.bottom_mm - WordToleranceMm &&
           b.top_mm < a.bottom_mm - WordToleranceMm;
}

std::string described(const PdfWord& word) {
    return "\"" + word.text.toStdString() + "\" on page " + std::to_string(word.page) + " at " +
           std::to_string(word.left_mm) + ", " + std::to_string(word.top_mm) + " to " +
           std::to_string(word.right_mm) + ", " + std::to_string(word.bottom_mm) + " mm";
}

class LongTexts : public ::testing::TestWithParam<std::tuple<ReportVersion, LongTextCase>> {};

TEST_P(LongTexts, StayInTheirBoxesWithoutOverprintingAnotherText) {
    // Each text case runs on both the basic and the zoom-focus report.
    const auto& [version, values] = GetParam();
    ReportStation station;
    fillEveryValue(station, values);
    const std::string pdf = station.make(version);
    const std::vector<PdfWord> words = pdfWords(pdf);
    ASSERT_FALSE(words.empty()) << "pdftotext (poppler-utils) could not read the report";
    const ReportTemplate layout =
        ReadReportTemplate(station.path(TemplateFileName(version).c_str()));

    // Every pair of words is compared once, on all pages.
    for (std::size_t a = 0; a < words.size(); ++a) {
        for (std::size_t b = a + 1; b < words.size(); ++b) {
            EXPECT_FALSE(overlap(words[a], words[b]))
                << described(words[a]) << " overprints " << described(words[b]);
        }
    }
    for (const PdfWord& word : words) {
        // A word on a page beyond the template's pages has no boxes to be checked against, so the
        // test stops there.
        ASSERT_LE(word.page, static_cast<int>(layout.pages.size()));
        const std::vector<ReportObject>& objects = layout.pages[word.page - 1].objects;
        EXPECT_TRUE(std::any_of(objects.begin(), objects.end(),
                                [&](const ReportObject& object) {
                                    return object.kind == ReportObjectKind::Text &&
                                           inside(word, sheetBoxOf(object));
                                }))
            << described(word) << " lies outside every text box of its page";
        // Points are 1/72 inch, so the minimum converts by 25.4 / 72. A 6 pt minimum, for example,
        // would need words at least 2.12 mm tall.
        EXPECT_GE(word.bottom_mm - word.top_mm, LegibleMinimumPt * 25.4 / 72.0)
            << described(word) << " is printed smaller than legible";
    }
    for (std::size_t page = 0; page < layout.pages.size(); ++page) {
        for (const ReportObject& object : layout.pages[page].objects) {
            if (object.kind != ReportObjectKind::Text) {
                continue;
            }
            std::vector<QString> shown;
            for (const PdfWord& word : words) {
                if (word.page == static_cast<int>(page + 1) && inside(word, sheetBoxOf(object))) {
                    shown.push_back(word.text);
                }
            }
            // Every text box of the template shows at least one word, so no text is lost entirely.
            EXPECT_FALSE(shown.empty()) << object.text << " on page " << page + 1 << " is lost";
            // A text without a placeholder is a fixed label, and each of its blank-separated words
            // must be printed whole in its box. Texts with placeholders hold values that may be
            // cut.
            if (object.text.find('[') == std::string::npos) {
                for (const QString& label_word :
                     QString::fromStdString(object.text).split(QLatin1Char(' '))) {
                    EXPECT_NE(std::find(shown.begin(), shown.end(), label_word), shown.end())
                        << object.text << " on page " << page + 1
                        << " is not printed whole: " << label_word.toStdString();
                }
            }
        }
    }
    // A word with an ellipsis marks text cut at the smallest size; only cases that expect a cut
    // may have one.
    const bool cut = std::any_of(words.begin(), words.end(), [](const PdfWord& word) {
        return word.text.contains(QStringLiteral("…"));
    });
    EXPECT_EQ(cut, values.cut) << "a text that does not fit even at the smallest size is cut "
                                  "with \"…\"; none else";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LongTexts,
    ::testing::Combine(
        ::testing::Values(ReportVersion::Basic, ReportVersion::ZoomFocus),
        ::testing::Values(
            LongTextCase{"ShortTexts", "/home/operator/report/BasicReport_07_03_2024.pdf", "1.20",
                         13, false},
            LongTextCase{"Words",
                         "/home/operator/Lens tests of the workshop/" +
                             repeated("spring series of anamorphic front lenses ", 8) + ".pdf",
                         repeated("forty metres and a little more ", 4), PresetRows, true},
            LongTextCase{"Unbroken",
                         "/srv/" + repeated("Objektivpruefung_Hinterschnittweite_", 12) + ".pdf",
                         repeated("Objektivpruefung", 8), PresetRows, true},
            LongTextCase{"Chinese",
                         "/home/操作员/" + repeated("变形宽银幕镜头后焦距检测记录", 12) + ".pdf",
                         repeated("四十米多一点如镜头对焦环上所刻", 3), PresetRows, true})),
    [](const ::testing::TestParamInfo<LongTexts::ParamType>& info) {
        // The test name joins the report kind with the case name.
        return std::string(std::get<0>(info.param) == ReportVersion::Basic ? "Basic" : "Zoom") +
               std::get<1>(info.param).name;
    });

struct FillCase {
    const char* text;
    const char* filled;
};

void PrintTo(const FillCase& c, std::ostream* out) {
    *out << c.text;
}

class Placeholders : public ::testing::TestWithParam<FillCase> {};

TEST_P(Placeholders, AreFilledInOnePass) {
    // The values end with line breaks, as the program's texts do. The filenaam value looks like a
    // placeholder, to show that a filled-in value is not filled again.
    const std::map<std::string, std::string, std::less<>> values{{"CameraG", "12\r\n"},
                                                                 {"filenaam", "[CameraG]\r\n"},
                                                                 {"DFactor", "1.3X\r\n1\r\n"},
                                                                 {"Empty", ""}};
    const ReportValueLookup lookup = [&](std::string_view name) -> std::optional<std::string> {
        const auto found = values.find(name);
        return found == values.end() ? std::nullopt : std::optional(found->second);
    };
    // Trailing line breaks are dropped and inner ones kept: "1.3X\r\n1\r\n" gives "1.3X\r\n1". An
    // unknown name or an unclosed bracket is left as written. In "[[CameraG]]" only the inner name
    // is filled, giving "[12]".
    EXPECT_EQ(FillPlaceholders(GetParam().text, lookup), GetParam().filled);
}

INSTANTIATE_TEST_SUITE_P(Texts, Placeholders,
                         ::testing::Values(FillCase{"gain [CameraG]!", "gain 12!"},
                                           FillCase{"[filenaam]", "[CameraG]"},
                                           FillCase{"[DFactor]", "1.3X\r\n1"},
                                           FillCase{"[Nope] [CameraG", "[Nope] [CameraG"},
                                           FillCase{"[[CameraG]]", "[12]"},
                                           FillCase{"a[Empty]b", "ab"},
                                           FillCase{"[Camera G]", "[Camera G]"}));

} // namespace
} // namespace korvane
