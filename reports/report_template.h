#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvane {

// A4 portrait with 10 mm margins. Template positions are millimetres from the top-left corner
// of the printable area.
inline constexpr double ReportPageWidthMm = 210.0;
inline constexpr double ReportPageHeightMm = 297.0;
inline constexpr double ReportMarginMm = 10.0;
inline constexpr double ReportAreaWidthMm = ReportPageWidthMm - 2 * ReportMarginMm;
inline constexpr double ReportAreaHeightMm = ReportPageHeightMm - 2 * ReportMarginMm;
// The foot of every page below this is kept for the notices of what a report leaves out.
inline constexpr double ReportNoticeTopMm = ReportAreaHeightMm - 5.0;
// A text without a height is as high as its lines as written, each this many times its size.
inline constexpr double TextLineHeightEm = 1.2;

enum class ReportObjectKind { Text, Rule, Box, Picture };
enum class TextAlignment { Left, Centre, Right };
enum class TextVerticalAlignment { Top, Centre };
// Centre: scaled to fit the box and centred in it. TopLeft: scaled to fit, kept at the box's
// top-left corner, so a picture is "sized to its box" without stretching.
enum class PictureFit { Centre, TopLeft };

// One object of a page. Which fields count depends on the kind; the reader fills the rest with
// their defaults.
struct ReportObject {
    ReportObjectKind kind = ReportObjectKind::Text;
    double x_mm = 0.0;
    double y_mm = 0.0;
    double width_mm = 0.0; // a rule's length
    double height_mm = 0.0;
    std::uint32_t colour_rgb = 0x000000;
    // Text: may ask for values by name in square brackets, as in "[CameraG]". It is printed
    // inside its box only (see FitText): smaller when it does not fit, cut when still too long.
    std::string text;
    double size_pt = 10.0;
    bool bold = false;
    TextAlignment align = TextAlignment::Left;
    TextVerticalAlignment valign = TextVerticalAlignment::Top;
    // When set, a value's lines are written on one line, joined by this text, for a table
    // row of fixed height.
    std::optional<std::string> join_lines;
    // Long lines wrap at word ends, or inside a word longer than the box; otherwise each line
    // of the text stays one line.
    bool wrap = false;
    // Picture: either a picture the program supplies by name ("Picture1"), or a picture file
    // stored with the layout in the station folder.
    std::string picture_name;
    std::string picture_file;
    PictureFit fit = PictureFit::Centre;
};

struct ReportPage {
    std::vector<ReportObject> objects;
    // When not empty, the page is printed only when the program gives the picture of this name
    // (the MTF page, only after MTF was measured).
    std::string only_with_picture;
};

struct ReportTemplate {
    std::vector<ReportPage> pages;
};

} // namespace korvane
