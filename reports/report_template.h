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

enum class ReportObjectKind { Text, Rule, Box, Picture };
enum class TextAlignment { Left, Centre, Right };
// Centre: scaled to fit the box and centred in it. TopLeft: scaled to fit, kept at the box's
// top-left corner, so a picture is "sized to its box" without stretching.
enum class PictureFit { Centre, TopLeft };

// One object of a page. Which fields count depends on the kind; the reader fills the rest with
// their defaults.
struct ReportObject {
    ReportObjectKind kind = ReportObjectKind::Text;
    double x_mm = 0.0;
    double y_mm = 0.0;
    double width_mm = 0.0;  // a rule's length
    double height_mm = 0.0; // 0 for a text: as high as its lines
    std::uint32_t colour_rgb = 0x000000;
    // Text: may ask for values by name in square brackets, as in "[CameraG]".
    std::string text;
    double size_pt = 10.0;
    bool bold = false;
    TextAlignment align = TextAlignment::Left;
    // When set, a value's lines are written on one line, joined by this text, for a table
    // row of fixed height.
    std::optional<std::string> join_lines;
    // Long lines wrap at word ends; otherwise a line too wide for the text's width is printed
    // smaller, so a label keeps its place and stays whole.
    bool wrap = false;
    // Picture: either a picture the program supplies by name ("Picture1"), or a picture file
    // stored with the layout in the station folder.
    std::string picture_name;
    std::string picture_file;
    PictureFit fit = PictureFit::Centre;
};

struct ReportPage {
    std::vector<ReportObject> objects;
};

struct ReportTemplate {
    std::vector<ReportPage> pages;
};

} // namespace korvane
