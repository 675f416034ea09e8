/*
 * Checks how report templates are read from JSON and kept to the page. The shipped template files
 * must name the pictures the program fills and match the built-in layouts. Those layouts must keep
 * each text and picture inside the printable area, clear of the others, and clear of every rule
 * and box line. Parse cases check every object kind, text box heights and error messages that give
 * the file and a field path such as pages[0].objects[0].x_mm. File cases check that unusable
 * template and picture files are refused with the file's path, and which station picture names are
 * accepted. Small box helpers turn each object into millimetre boxes and lines for the layout
 * checks.
 */
#include "reports/template_reader.h"

#include "reports/report_builder.h"
#include "reports/station_pictures.h"
#include "storage/station_file_error.h"
#include "tests/storage/station_file_kinds.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <set>

namespace korvane {
namespace {

// Collects the names of the picture objects that are filled by name, across every page. Pictures
// with an empty picture_name, which are drawn from a file, are skipped, and a set keeps each name
// once however many pages use it.
std::set<std::string> pictureNames(const ReportTemplate& layout) {
    std::set<std::string> names;
    for (const ReportPage& page : layout.pages) {
        for (const ReportObject& object : page.objects) {
            if (object.kind == ReportObjectKind::Picture && !object.picture_name.empty()) {
                names.insert(object.picture_name);
            }
        }
    }
    return names;
}

TEST(ShippedTemplates, HoldThePicturesTheProgramFillsAndAreTheBuiltInLayouts) {
    // KORVANE_STATION_DIR is a string literal macro naming the folder that holds the shipped
    // station files.
    const std::string station = KORVANE_STATION_DIR;
    const ReportTemplate basic = ReadReportTemplate(station + "/BasicReport1.json");
    const ReportTemplate zoom = ReadReportTemplate(station + "/ZoomReport1.json");
    // The basic template must name each of these pictures; a missing one is reported by its name.
    for (const char* name : {"Picture1", "Picture2", "Picture7", "MtfCurves", "ThroughFocusMtf"}) {
        EXPECT_TRUE(pictureNames(basic).contains(name)) << name;
    }
    for (const char* name : {"Picture2", "Picture8"}) {
        EXPECT_TRUE(pictureNames(zoom).contains(name)) << name;
    }
    // The built-in layouts must match the shipped files in page count and in the object count of
    // the first page. ASSERT stops the test here when the page counts differ.
    ASSERT_EQ(BuiltInLayout(ReportVersion::Basic).pages.size(), basic.pages.size());
    EXPECT_EQ(BuiltInLayout(ReportVersion::Basic).pages[0].objects.size(),
              basic.pages[0].objects.size());
    EXPECT_EQ(BuiltInLayout(ReportVersion::ZoomFocus).pages[0].objects.size(),
              zoom.pages[0].objects.size());
}

// A box in millimetres on the printable area.
struct AreaBox {
    double left_mm;
    double top_mm;
    double right_mm;
    double bottom_mm;
};

// A rule gets no height, so its box is a horizontal segment from x to x plus width at y; any other
// object spans its width and height. For example, a rule at x 4, y 25 with width 186 gives (4, 25,
// 190, 25).
AreaBox boxOf(const ReportObject& object) {
    return {object.x_mm, object.y_mm, object.x_mm + object.width_mm,
            object.y_mm + (object.kind == ReportObjectKind::Rule ? 0.0 : object.height_mm)};
}

// Boxes that only touch do not overlap.
bool overlap(const AreaBox& a, const AreaBox& b) {
    // All comparisons are strict. A box ending at right 50 and one starting at left 50 count as
    // apart, and a zero-height rule box overlaps nothing because its top equals its bottom.
    return a.left_mm < b.right_mm && b.left_mm < a.right_mm && a.top_mm < b.bottom_mm &&
           b.top_mm < a.bottom_mm;
}

// The lines a rule or a drawn box puts on the page, each as a box without width or height.
std::vector<AreaBox> linesOf(const ReportObject& object) {
    // For a box, the edges come as top, bottom, left and right. Each has either equal tops and
    // bottoms or equal lefts and rights, which crosses relies on.
    const AreaBox box = boxOf(object);
    if (object.kind == ReportObjectKind::Rule) {
        return {box};
    }
    return {{box.left_mm, box.top_mm, box.right_mm, box.top_mm},
            {box.left_mm, box.bottom_mm, box.right_mm, box.bottom_mm},
            {box.left_mm, box.top_mm, box.left_mm, box.bottom_mm},
            {box.right_mm, box.top_mm, box.right_mm, box.bottom_mm}};
}

bool crosses(const AreaBox& line, const AreaBox& box) {
    // A line whose top equals its bottom is taken as horizontal, and any other line as vertical. A
    // horizontal line crosses a box only when its y lies strictly inside the box and its x span
    // overlaps the box's. A line along an edge therefore passes: a rule at y 25 above a text from
    // y 25 to 28.39 passes, and at y 26 it fails.
    const bool across = line.top_mm == line.bottom_mm;
    return across ? line.top_mm > box.top_mm && line.top_mm < box.bottom_mm &&
                        line.left_mm < box.right_mm && box.left_mm < line.right_mm
                  : line.left_mm > box.left_mm && line.left_mm < box.right_mm &&
                        line.top_mm < box.bottom_mm && box.top_mm < line.bottom_mm;
}

std::string named(const ReportObject& object) {
    // Describes an object for failure messages. A picture has either a name or a file, so joining
    // the two shows whichever is set.
    return object.kind == ReportObjectKind::Text ? "text \"" + object.text + "\""
           : object.kind == ReportObjectKind::Picture
               ? "picture " + object.picture_name + object.picture_file
           : object.kind == ReportObjectKind::Rule ? "rule at y " + std::to_string(object.y_mm)
                                                   : "box at y " + std::to_string(object.y_mm);
}

// Runs the layout checks once for each built-in report version.
class ShippedLayouts : public ::testing::TestWithParam<ReportVersion> {};

TEST_P(ShippedLayouts, GiveEveryTextAndPictureABoxOfItsOwn) {
    const ReportTemplate layout = BuiltInLayout(GetParam());
    for (const ReportPage& page : layout.pages) {
        // Only texts and pictures must keep clear of one another; rules and boxes may enclose them
        // or touch their edges.
        std::vector<const ReportObject*> filled;
        for (const ReportObject& object : page.objects) {
            const AreaBox box = boxOf(object);
            // Every object must lie within the printable width and above ReportNoticeTopMm, where
            // the notices begin. An object ending exactly at either limit passes.
            EXPECT_TRUE(box.left_mm >= 0.0 && box.right_mm <= ReportAreaWidthMm &&
                        box.top_mm >= 0.0 && box.bottom_mm <= ReportNoticeTopMm)
                << named(object) << " leaves the printable area or reaches the notices";
            if (object.kind == ReportObjectKind::Text || object.kind == ReportObjectKind::Picture) {
                filled.push_back(&object);
            }
        }
        // Each pair of filled objects is compared once, with a before b.
        for (std::size_t a = 0; a < filled.size(); ++a) {
            for (std::size_t b = a + 1; b < filled.size(); ++b) {
                EXPECT_FALSE(overlap(boxOf(*filled[a]), boxOf(*filled[b])))
                    << named(*filled[a]) << " overlaps " << named(*filled[b]);
            }
            // No rule line and no edge of a drawn box may run through filled object a; lines along
            // its edges or outside it pass.
            for (const ReportObject& object : page.objects) {
                if (object.kind != ReportObjectKind::Rule && object.kind != ReportObjectKind::Box) {
                    continue;
                }
                for (const AreaBox& line : linesOf(object)) {
                    EXPECT_FALSE(crosses(line, boxOf(*filled[a])))
                        << named(object) << " runs through " << named(*filled[a]);
                }
            }
        }
    }
}

// The name generator gives each instance a readable suffix, Basic or ZoomFocus, instead of an
// index.
INSTANTIATE_TEST_SUITE_P(Reports, ShippedLayouts,
                         ::testing::Values(ReportVersion::Basic, ReportVersion::ZoomFocus),
                         [](const ::testing::TestParamInfo<ReportVersion>& info) {
                             return std::string(info.param == ReportVersion::Basic ? "Basic"
                                                                                   : "ZoomFocus");
                         });

TEST(TemplateReader, ReadsEveryKindOfObject) {
    // The template has one object of each type on its first page and an empty second page that is
    // tied to a picture by only_with.
    const ReportTemplate layout = ParseReportTemplate(
        R"({"korvane_report": 1, "pages": [{"objects": [
          {"type": "text", "x_mm": 4, "y_mm": 30, "text": "[CameraG]", "size_pt": 8, "bold": true,
           "align": "right", "colour": "#102030", "join_lines": ", "},
          {"type": "rule", "x_mm": 4, "y_mm": 25, "length_mm": 186},
          {"type": "box", "x_mm": 4, "y_mm": 28, "width_mm": 186, "height_mm": 30},
          {"type": "picture", "x_mm": 2, "y_mm": 62.5, "width_mm": 89.5, "height_mm": 63,
           "file": "BasicReport1-ok.png", "fit": "top-left"}]},
          {"only_with": "MtfCurves", "objects": []}]})",
        "t.json");
    ASSERT_EQ(layout.pages.size(), 2u);
    // A page without only_with gets an empty only_with_picture.
    EXPECT_EQ(layout.pages[0].only_with_picture, "");
    EXPECT_EQ(layout.pages[1].only_with_picture, "MtfCurves");
    const std::vector<ReportObject>& objects = layout.pages[0].objects;
    ASSERT_EQ(objects.size(), 4u);
    EXPECT_EQ(objects[0].text, "[CameraG]");
    EXPECT_EQ(objects[0].size_pt, 8.0);
    EXPECT_TRUE(objects[0].bold);
    EXPECT_EQ(objects[0].align, TextAlignment::Right);
    // The colour "#102030" is read as the RGB value 0x102030.
    EXPECT_EQ(objects[0].colour_rgb, 0x102030u);
    EXPECT_EQ(objects[0].join_lines, ", ");
    // A text given no width_mm gets the full ReportAreaWidthMm whatever its x, here 4.
    EXPECT_EQ(objects[0].width_mm, ReportAreaWidthMm) << "a text reaches to the right margin";
    EXPECT_EQ(objects[1].kind, ReportObjectKind::Rule);
    // A rule's length_mm is read into width_mm.
    EXPECT_EQ(objects[1].width_mm, 186.0);
    EXPECT_EQ(objects[2].kind, ReportObjectKind::Box);
    EXPECT_EQ(objects[2].height_mm, 30.0);
    EXPECT_EQ(objects[3].picture_file, "BasicReport1-ok.png");
    EXPECT_EQ(objects[3].fit, PictureFit::TopLeft);
    // Fractional millimetres such as 62.5 and 89.5 are accepted, and x 2 is read back as given.
    EXPECT_EQ(objects[3].x_mm, 2.0);
}

// One text object's extra JSON fields, with the height and vertical alignment its parsed box must
// get.
struct TextBoxCase {
    const char* name;
    const char* fields; // of a text object at x 4, y 30
    double height_mm;
    TextVerticalAlignment valign;
};

// gtest uses this overload to show a case by its name rather than its bytes.
void PrintTo(const TextBoxCase& c, std::ostream* out) {
    *out << c.name;
}

class TextBoxes : public ::testing::TestWithParam<TextBoxCase> {};

TEST_P(TextBoxes, AreAsHighAsTheirLinesUnlessGivenAHeight) {
    // The case's fields are pasted into a text object after "y_mm": 30, so each string must start
    // with a field and end without a comma.
    const ReportTemplate layout = ParseReportTemplate(
        QByteArray(R"({"korvane_report": 1, "pages": [{"objects": [{"type": "text", "x_mm": 4,
                   "y_mm": 30, )") +
            GetParam().fields + "}]}]}",
        "t.json");
    const ReportObject& text = layout.pages.at(0).objects.at(0);
    // The 0.005 mm tolerance allows for the expected heights being given to two decimals. TwoLines
    // has no size_pt and expects 8.47 mm, two lines of about 4.23 mm, which the 1.2 rule gives for
    // 10 pt. A given height expects Centre unless valign says otherwise.
    EXPECT_NEAR(text.height_mm, GetParam().height_mm, 0.005);
    EXPECT_EQ(text.valign, GetParam().valign);
}

// A line is 1.2 times the text's size: 8 pt make 3.39 mm.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextBoxes,
    ::testing::Values(
        TextBoxCase{"OneLine", R"("text": "[CameraG]", "size_pt": 8)", 3.39,
                    TextVerticalAlignment::Top},
        TextBoxCase{"TwoLines", R"("text": "Focal\nLenght")", 8.47, TextVerticalAlignment::Top},
        TextBoxCase{"TitleBand", R"("text": "Title", "height_mm": 14)", 14.0,
                    TextVerticalAlignment::Centre},
        TextBoxCase{"Column", R"("text": "[ZTPoint]", "height_mm": 50, "valign": "top")", 50.0,
                    TextVerticalAlignment::Top}),
    [](const ::testing::TestParamInfo<TextBoxCase>& info) { return info.param.name; });

// A template text that must be refused, with the start of the message it must raise.
struct BadTemplate {
    const char* name;
    const char* text;
    const char* error; // the error text begins with the file's name
};

void PrintTo(const BadTemplate& c, std::ostream* out) {
    *out << c.name;
}

class TemplateErrors : public ::testing::TestWithParam<BadTemplate> {};

TEST_P(TemplateErrors, NameTheFileAndTheLineOrTheField) {
    try {
        // The path is passed so the message can name it. The text itself is never read from disk.
        ParseReportTemplate(GetParam().text, "/station/BasicReport1.json");
        // Reaching FAIL means the text was accepted. An exception other than ReportTemplateError
        // escapes the catch and fails the test too.
        FAIL() << "accepted";
    } catch (const ReportTemplateError& error) {
        // rfind(prefix, 0) is 0 only when the message starts with the expected text, which leaves
        // the rest of the wording free.
        EXPECT_EQ(std::string(error.what()).rfind(GetParam().error, 0), 0u) << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TemplateErrors,
    ::testing::Values(
        BadTemplate{"Syntax", "{\"korvane_report\": 1,\n\"pages\": [\n{\"objects\": [}]}",
                    "/station/BasicReport1.json: line 3:"},
        BadTemplate{"FormatVersion", R"({"korvane_report": 2, "pages": []})",
                    "/station/BasicReport1.json: korvane_report: must be 1"},
        BadTemplate{"NoPages", R"({"korvane_report": 1, "pages": []})",
                    "/station/BasicReport1.json: pages: must be a list"},
        BadTemplate{"MisspeltField",
                    R"({"korvane_report": 1, "pages": [{"objects": [{"type": "box", "x_mm": 1,
                      "y_mm": 1, "widht_mm": 5, "height_mm": 5}]}]})",
                    "/station/BasicReport1.json: pages[0].objects[0].widht_mm: unknown field"},
        BadTemplate{"OnlyWithNotAName",
                    R"({"korvane_report": 1, "pages": [{"only_with": 3, "objects": []}]})",
                    "/station/BasicReport1.json: pages[0].only_with: must be a text"},
        BadTemplate{"TextAsNumber",
                    R"({"korvane_report": 1, "pages": [{"objects": [{"type": "text",
                      "x_mm": "4", "y_mm": 1, "text": "a"}]}]})",
                    "/station/BasicReport1.json: pages[0].objects[0].x_mm: must be a number"},
        BadTemplate{"OffTheSheet",
                    R"({"korvane_report": 1, "pages": [{"objects": [{"type": "rule",
                      "x_mm": 4, "y_mm": 1e9, "length_mm": 5}]}]})",
                    "/station/BasicReport1.json: pages[0].objects[0].y_mm: must be a number"},
        BadTemplate{"VerticalAlignment",
                    R"({"korvane_report": 1, "pages": [{"objects": [{"type": "text",
                      "x_mm": 4, "y_mm": 1, "text": "a", "valign": "middle"}]}]})",
                    "/station/BasicReport1.json: pages[0].objects[0].valign: must be one of"},
        BadTemplate{"NoType", R"({"korvane_report": 1, "pages": [{"objects": [{"x_mm": 4}]}]})",
                    "/station/BasicReport1.json: pages[0].objects[0].type: missing"},
        BadTemplate{"FileUpward",
                    R"({"korvane_report": 1, "pages": [{"objects": [{"type": "picture",
                      "x_mm": 1, "y_mm": 1, "width_mm": 5, "height_mm": 5,
                      "file": "../../home/secret.png"}]}]})",
                    "/station/BasicReport1.json: pages[0].objects[0].file: must be"},
        BadTemplate{"FileAbsolute",
                    R"({"korvane_report": 1, "pages": [{"objects": [{"type": "picture",
                      "x_mm": 1, "y_mm": 1, "width_mm": 5, "height_mm": 5,
                      "file": "/etc/passwd"}]}]})",
                    "/station/BasicReport1.json: pages[0].objects[0].file: must be"},
        BadTemplate{"NameAndFile",
                    R"({"korvane_report": 1, "pages": [{"objects": [{"type": "picture",
                      "x_mm": 1, "y_mm": 1, "width_mm": 5, "height_mm": 5, "name": "Picture1",
                      "file": "logo.jpg"}]}]})",
                    "/station/BasicReport1.json: pages[0].objects[0]: a picture has either"}),
    [](const ::testing::TestParamInfo<BadTemplate>& info) { return info.param.name; });

// Something other than a usable file in a template's or a picture's place.
struct BadFileCase {
    const char* name;
    // Builds the unusable thing at the given path before the read; a no-op leaves the path
    // missing.
    std::function<void(const std::string& path)> make;
    const char* message; // after the file's path
};

void PrintTo(const BadFileCase& c, std::ostream* out) {
    *out << c.name;
}

// Shared name generator for both suites built from BadFileCase.
std::string caseName(const ::testing::TestParamInfo<BadFileCase>& info) {
    return info.param.name;
}

class TemplateFiles : public ::testing::TestWithParam<BadFileCase> {};

TEST_P(TemplateFiles, AreRefusedAtOnceNamingTheFileAndWhy) {
    // Each case gets a fresh temporary folder, removed when the test ends, so nothing is at the
    // path until make runs.
    QTemporaryDir folder;
    const std::string path = folder.filePath(QStringLiteral("BasicReport1.json")).toStdString();
    GetParam().make(path);
    try {
        // ReadReportTemplate must throw, and the whole message is compared: the path first, then
        // the case's text.
        ReadReportTemplate(path);
        FAIL() << "accepted";
    } catch (const ReportTemplateError& error) {
        EXPECT_EQ(std::string(error.what()), path + GetParam().message);
    }
}

// The size case writes one byte more than MaxTemplateBytes, the smallest size that must be
// refused. FIFOs, links to the zero device and folders all get the same not-a-plain-file message.
INSTANTIATE_TEST_SUITE_P(
    Cases, TemplateFiles,
    ::testing::Values(BadFileCase{"Fifo", makeFifo, NotPlainFileMessage},
                      BadFileCase{"LinkToDevZero", linkToZeroDevice, NotPlainFileMessage},
                      BadFileCase{"Folder", makeFolder, NotPlainFileMessage},
                      BadFileCase{"LargerThanATemplateCanBe",
                                  [](const std::string& path) {
                                      makeFileOfBytes(path, MaxTemplateBytes + 1);
                                  },
                                  ": is larger than 256 KB, far larger than a station file"},
                      BadFileCase{"Missing", [](const std::string&) {}, ": is missing"}),
    caseName);

// A file name and whether IsPlainStationFileName must accept it.
struct FileNameCase {
    const char* name;
    bool plain;
};

class StationFileNames : public ::testing::TestWithParam<FileNameCase> {};

TEST_P(StationFileNames, OnlyPlainPictureNamesInTheFolder) {
    EXPECT_EQ(IsPlainStationFileName(GetParam().name), GetParam().plain) << GetParam().name;
}

// Going by these cases, a plain name has no folder part, drive or leading dot and ends in a
// picture extension in any letter case. A name with a second extension after the picture one is
// refused, and so is the empty name.
INSTANTIATE_TEST_SUITE_P(
    Names, StationFileNames,
    ::testing::Values(FileNameCase{"logo.jpg", true}, FileNameCase{"BasicReport1-coma.png", true},
                      FileNameCase{"Logo.JPEG", true}, FileNameCase{"../logo.jpg", false},
                      FileNameCase{"pictures/logo.jpg", false},
                      FileNameCase{"/tmp/logo.jpg", false}, FileNameCase{"C:\\logo.jpg", false},
                      FileNameCase{".logo.jpg", false}, FileNameCase{"logo.jpg.sh", false},
                      FileNameCase{"", false}));

TEST(StationPictures, LoadsFromTheFolderOrNoneWhenNotThere) {
    // The outside folder holds a picture that must not be reachable by name. The upward name built
    // below assumes both temporary folders share a parent.
    QTemporaryDir outside;
    QTemporaryDir station;
    // A 4 x 3 picture, so that a loaded one can be recognised by its size.
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(station.filePath(QStringLiteral("logo.png"))));
    ASSERT_TRUE(picture.save(station.filePath(QStringLiteral("other.png"))));
    ASSERT_TRUE(picture.save(outside.filePath(QStringLiteral("secret.png"))));
    // linked.png is a symbolic link to other.png in the same folder, and it must load.
    ASSERT_TRUE(QFile::link(station.filePath(QStringLiteral("other.png")),
                            station.filePath(QStringLiteral("linked.png"))));

    for (const char* name : {"logo.png", "linked.png"}) {
        const std::optional<QImage> loaded = LoadStationPicture(station.path().toStdString(), name);
        ASSERT_TRUE(loaded.has_value()) << name;
        EXPECT_EQ(loaded->size(), QSize(4, 3)) << name;
    }
    // A missing file gives no picture rather than an error. An upward name also gives none,
    // although the file it points at exists.
    EXPECT_FALSE(LoadStationPicture(station.path().toStdString(), "missing.png"));
    EXPECT_FALSE(
        LoadStationPicture(station.path().toStdString(),
                           "../" + QDir(outside.path()).dirName().toStdString() + "/secret.png"));
}

// The same kinds of bad files as for templates, but for pictures, which raise StationFileError.
class PictureFiles : public ::testing::TestWithParam<BadFileCase> {};

TEST_P(PictureFiles, AreRefusedAtOnceNamingTheFileAndWhy) {
    QTemporaryDir station;
    const std::string path = station.filePath(QStringLiteral("logo.jpg")).toStdString();
    GetParam().make(path);
    try {
        // LoadStationPicture must throw; returning either a picture or none reaches FAIL.
        LoadStationPicture(station.path().toStdString(), "logo.jpg");
        FAIL() << "no error";
    } catch (const StationFileError& error) {
        EXPECT_EQ(std::string(error.what()), path + GetParam().message);
    }
}

// Unlike templates, a link to the zero device is refused as leading out of the folder, and 100
// bytes that are no picture are refused as unreadable. The size case writes one byte past
// MaxStationPictureBytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, PictureFiles,
    ::testing::Values(
        BadFileCase{"Fifo", makeFifo, NotPlainFileMessage},
        BadFileCase{"Folder", makeFolder, NotPlainFileMessage},
        BadFileCase{
            "LargerThanAPictureCanBe",
            [](const std::string& path) { makeFileOfBytes(path, MaxStationPictureBytes + 1); },
            ": is larger than 16384 KB, far larger than a station file"},
        BadFileCase{"NoPicture", [](const std::string& path) { makeFileOfBytes(path, 100); },
                    ": is no picture that can be read (PNG or JPEG)"},
        BadFileCase{"LinkToDevZero", linkToZeroDevice, ": leads out of the station folder"},
        BadFileCase{"LinkOutOfTheFolder",
                    [](const std::string& path) {
                        // The link points at the shipped station folder's logo, a real file
                        // outside the temporary station folder.
                        std::filesystem::create_symlink(KORVANE_STATION_DIR "/logo.jpg", path);
                    },
                    ": leads out of the station folder"}),
    caseName);

} // namespace
} // namespace korvane
