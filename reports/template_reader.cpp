/*
 * Turns a report template's JSON into a ReportTemplate and checks every field on the way.
 * ReadReportTemplate reads the file with a size cap, ParseReportTemplate parses the JSON and finds
 * the line of any syntax error, and Reader walks the pages and their objects. Reader's helpers
 * each read one field, apply its default when it is absent, and throw ReportTemplateError naming
 * the file and field path, such as "pages[0].objects[3].size_pt". IsPlainStationFileName limits
 * picture files to bare image file names.
 */
#include "reports/template_reader.h"

#include "storage/file_text.h"
#include "storage/station_file_error.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>
#include <optional>
#include <set>

namespace korvane {

namespace {

// These are limits a template must keep; text sizes are in points and positions in millimetres.
// MmPerPoint is 25.4/72 because a point is 1/72 inch, so 10 pt is about 3.53 mm.
constexpr int TemplateFormatVersion = 1;
constexpr qsizetype MaxPages = 8;
constexpr qsizetype MaxObjectsPerPage = 400;
constexpr qsizetype MaxTextChars = 2000;
constexpr double SmallestTextPt = 4.0;
constexpr double LargestTextPt = 72.0;
constexpr double MmPerPoint = 25.4 / 72.0;

// Holds only the source name, which prefixes every error; each read method either returns a value
// or throws, so any template returned is complete.
class Reader {
  public:
    explicit Reader(std::string source) : source_(std::move(source)) {}

    [[noreturn]] void fail(const std::string& field, const std::string& what) const {
        throw ReportTemplateError(source_ + ": " + field + ": " + what);
    }

    ReportTemplate read(const QJsonObject& root) {
        allowOnly(root, "template", {"korvane_report", "pages"});
        if (root.value("korvane_report").toInt(-1) != TemplateFormatVersion ||
            !root.value("korvane_report").isDouble()) {
            fail("korvane_report", "must be " + std::to_string(TemplateFormatVersion));
        }
        const QJsonValue pages = root.value("pages");
        // Zero pages or more than MaxPages fail; for example, a list of 9 pages fails with "must
        // be a list of 1 to 8 pages".
        if (!pages.isArray() || pages.toArray().isEmpty() || pages.toArray().size() > MaxPages) {
            fail("pages", "must be a list of 1 to " + std::to_string(MaxPages) + " pages");
        }
        ReportTemplate result;
        const QJsonArray page_list = pages.toArray();
        for (qsizetype p = 0; p < page_list.size(); ++p) {
            result.pages.push_back(readPage(page_list[p], "pages[" + std::to_string(p) + "]"));
        }
        return result;
    }

  private:
    // Every key not listed is an error, so a misspelt field fails instead of being ignored and
    // quietly taking its default.
    void allowOnly(const QJsonObject& object, const std::string& field,
                   const std::set<QString>& names) const {
        for (const QString& key : object.keys()) {
            if (!names.contains(key)) {
                fail(field + "." + key.toStdString(), "unknown field");
            }
        }
    }

    ReportPage readPage(const QJsonValue& value, const std::string& field) const {
        if (!value.isObject()) {
            fail(field, "must be an object with \"objects\"");
        }
        // "only_with" is optional text kept in only_with_picture, and an empty "objects" list is
        // allowed.
        allowOnly(value.toObject(), field, {"objects", "only_with"});
        const QJsonValue objects = value.toObject().value("objects");
        if (!objects.isArray() || objects.toArray().size() > MaxObjectsPerPage) {
            fail(field + ".objects",
                 "must be a list of at most " + std::to_string(MaxObjectsPerPage) + " objects");
        }
        ReportPage page;
        page.only_with_picture = text(value.toObject(), field, "only_with", false);
        const QJsonArray list = objects.toArray();
        for (qsizetype i = 0; i < list.size(); ++i) {
            page.objects.push_back(
                readObject(list[i], field + ".objects[" + std::to_string(i) + "]"));
        }
        return page;
    }

    // The preset applies only when the field is absent; a field that is present with a non-number
    // or out-of-range value fails even when a preset exists. For example, an absent size_pt gives
    // 10, while size_pt "12" (a text) fails.
    double number(const QJsonObject& object, const std::string& field, const char* name,
                  double lowest, double highest, std::optional<double> preset) const {
        const QJsonValue value = object.value(QLatin1String(name));
        if (value.isUndefined() && preset) {
            return *preset;
        }
        if (!value.isDouble() || value.toDouble() < lowest || value.toDouble() > highest) {
            fail(field + "." + name,
                 "must be a number from " + shortNumber(lowest) + " to " + shortNumber(highest));
        }
        return value.toDouble();
    }

    // Six significant digits drop trailing zeros, so 72.0 prints as "72" and 4.0 as "4" in
    // messages.
    static std::string shortNumber(double value) {
        return QString::number(value, 'g', 6).toStdString();
    }

    // An optional field that is absent gives the empty text, the same as one written as ""; the
    // length limit counts the QString's UTF-16 units.
    std::string text(const QJsonObject& object, const std::string& field, const char* name,
                     bool required) const {
        const QJsonValue value = object.value(QLatin1String(name));
        if (value.isUndefined() && !required) {
            return {};
        }
        if (!value.isString() || value.toString().size() > MaxTextChars) {
            fail(field + "." + name,
                 "must be a text of at most " + std::to_string(MaxTextChars) + " characters");
        }
        return value.toString().toStdString();
    }

    // Positions may lie anywhere on the sheet, margins included.
    void place(ReportObject& object, const QJsonObject& json, const std::string& field,
               bool sized) const {
        object.x_mm = number(json, field, "x_mm", -ReportMarginMm, ReportPageWidthMm, {});
        object.y_mm = number(json, field, "y_mm", -ReportMarginMm, ReportPageHeightMm, {});
        // Only boxes and pictures read their width and height here; texts read them with their own
        // defaults, and rules take a length instead.
        if (sized) {
            object.width_mm = number(json, field, "width_mm", 0.0, ReportPageWidthMm, {});
            object.height_mm = number(json, field, "height_mm", 0.0, ReportPageHeightMm, {});
        }
    }

    // A missing or empty colour gives black. Otherwise the value must be exactly # and six hex
    // digits; for example, "#1A2B3C" gives 0x1A2B3C, with red in the high byte.
    std::uint32_t colour(const QJsonObject& json, const std::string& field) const {
        const std::string text_value = text(json, field, "colour", false);
        if (text_value.empty()) {
            return 0x000000;
        }
        static const QRegularExpression hex(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
        if (!hex.match(QString::fromStdString(text_value)).hasMatch()) {
            fail(field + ".colour", "must be #RRGGBB");
        }
        return static_cast<std::uint32_t>(std::stoul(text_value.substr(1), nullptr, 16));
    }

    // An absent field takes the first option as its default, so the order of `options` matters. A
    // value that is not a string reads as an empty QString, matches no option and fails, with
    // every option listed in the message.
    template <typename Enum>
    Enum choice(const QJsonObject& json, const std::string& field, const char* name,
                const std::vector<std::pair<const char*, Enum>>& options) const {
        const QJsonValue value = json.value(QLatin1String(name));
        if (value.isUndefined()) {
            return options.front().second;
        }
        std::string names;
        for (const auto& [option, result] : options) {
            if (value.toString() == QLatin1String(option)) {
                return result;
            }
            names += std::string(names.empty() ? "" : ", ") + "\"" + option + "\"";
        }
        fail(field + "." + name, "must be one of " + names);
    }

    ReportObject readObject(const QJsonValue& value, const std::string& field) const {
        if (!value.isObject()) {
            fail(field, "must be an object");
        }
        const QJsonObject json = value.toObject();
        // "type" is checked here because choice would otherwise turn an object without one into a
        // text.
        if (!json.contains("type")) {
            fail(field + ".type", "missing: \"text\", \"rule\", \"box\" or \"picture\"");
        }
        ReportObject object;
        object.kind = choice<ReportObjectKind>(json, field, "type",
                                               {{"text", ReportObjectKind::Text},
                                                {"rule", ReportObjectKind::Rule},
                                                {"box", ReportObjectKind::Box},
                                                {"picture", ReportObjectKind::Picture}});
        switch (object.kind) {
        case ReportObjectKind::Text:
            allowOnly(json, field,
                      {"type", "x_mm", "y_mm", "width_mm", "height_mm", "text", "size_pt", "bold",
                       "align", "valign", "colour", "join_lines", "wrap"});
            place(object, json, field, false);
            // When absent, a text takes the area's width and a height of 0; a height of 0 means
            // the height is worked out below from the lines.
            object.width_mm =
                number(json, field, "width_mm", 0.0, ReportPageWidthMm, ReportAreaWidthMm);
            object.height_mm = number(json, field, "height_mm", 0.0, ReportPageHeightMm, 0.0);
            object.text = text(json, field, "text", true);
            object.size_pt = number(json, field, "size_pt", SmallestTextPt, LargestTextPt, 10.0);
            // A text with a height is centred in it, as a title in its band; one without is
            // as high as its lines as written, so a longer value cannot run into the next row.
            object.valign =
                object.height_mm > 0.0 ? TextVerticalAlignment::Centre : TextVerticalAlignment::Top;
            // The alignment is chosen before this step, so a text that gets its height here stays
            // top-aligned. For example, "A\nB" at 10 pt has 2 lines, giving a height of 2 × 10 ×
            // TextLineHeightEm × 25.4/72 mm.
            if (object.height_mm == 0.0) {
                const auto lines = std::count(object.text.begin(), object.text.end(), '\n') + 1;
                object.height_mm =
                    static_cast<double>(lines) * object.size_pt * TextLineHeightEm * MmPerPoint;
            }
            if (json.contains("valign")) {
                object.valign =
                    choice<TextVerticalAlignment>(json, field, "valign",
                                                  {{"top", TextVerticalAlignment::Top},
                                                   {"centre", TextVerticalAlignment::Centre}});
            }
            // The type is checked first because toBool(false) would read a text such as "yes" as
            // false without any error.
            if (json.contains("bold") && !json.value("bold").isBool()) {
                fail(field + ".bold", "must be true or false");
            }
            object.bold = json.value("bold").toBool(false);
            if (json.contains("wrap") && !json.value("wrap").isBool()) {
                fail(field + ".wrap", "must be true or false");
            }
            object.wrap = json.value("wrap").toBool(false);
            object.align = choice<TextAlignment>(json, field, "align",
                                                 {{"left", TextAlignment::Left},
                                                  {"centre", TextAlignment::Centre},
                                                  {"right", TextAlignment::Right}});
            object.colour_rgb = colour(json, field);
            // "join_lines" is set only when present, and then it must be a text, which may be
            // empty.
            if (json.contains("join_lines")) {
                object.join_lines = text(json, field, "join_lines", true);
            }
            break;
        case ReportObjectKind::Rule:
            allowOnly(json, field, {"type", "x_mm", "y_mm", "length_mm", "colour"});
            place(object, json, field, false);
            // A rule's length is kept in width_mm; a rule has no height.
            object.width_mm = number(json, field, "length_mm", 0.0, ReportPageWidthMm, {});
            object.colour_rgb = colour(json, field);
            break;
        case ReportObjectKind::Box:
            allowOnly(json, field, {"type", "x_mm", "y_mm", "width_mm", "height_mm", "colour"});
            place(object, json, field, true);
            object.colour_rgb = colour(json, field);
            break;
        case ReportObjectKind::Picture:
            allowOnly(json, field,
                      {"type", "x_mm", "y_mm", "width_mm", "height_mm", "name", "file", "fit"});
            place(object, json, field, true);
            object.picture_name = text(json, field, "name", false);
            object.picture_file = text(json, field, "file", false);
            // Fails when both are empty or both are set; a name or file written as "" counts as
            // absent.
            if (object.picture_name.empty() == object.picture_file.empty()) {
                fail(field, "a picture has either a \"name\" or a \"file\"");
            }
            if (!object.picture_file.empty() && !IsPlainStationFileName(object.picture_file)) {
                fail(field + ".file",
                     "must be a .png or .jpg file name in the station folder, not a path");
            }
            object.fit = choice<PictureFit>(
                json, field, "fit",
                {{"centre", PictureFit::Centre}, {"top-left", PictureFit::TopLeft}});
            break;
        }
        return object;
    }

    std::string source_;
};

int lineOf(const QByteArray& text, int offset) {
    const int end = std::clamp(offset, 0, static_cast<int>(text.size()));
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + end, '\n'));
}

} // namespace

// The name must start with a letter or digit, hold only letters, digits, '_', '-' and single dots
// between parts, end in .png, .jpg or .jpeg in any letter case, and be at most 100 characters. So
// "logo.JPG" passes, while "../logo.jpg", ".logo.png" and "a/b.png" fail.
bool IsPlainStationFileName(const std::string& name) {
    static const QRegularExpression plain(
        QStringLiteral("^[A-Za-z0-9][A-Za-z0-9_-]*(\\.[A-Za-z0-9_-]+)*\\.(png|jpg|jpeg)$"),
        QRegularExpression::CaseInsensitiveOption);
    return name.size() <= 100 && plain.match(QString::fromStdString(name)).hasMatch();
}

ReportTemplate ParseReportTemplate(const QByteArray& text, const std::string& source) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    // A syntax error is reported with the line that holds its byte offset, counted by lineOf.
    if (error.error != QJsonParseError::NoError) {
        throw ReportTemplateError(source + ": line " + std::to_string(lineOf(text, error.offset)) +
                                  ": " + error.errorString().toStdString());
    }
    if (!document.isObject()) {
        throw ReportTemplateError(source + ": line 1: the template must be one JSON object");
    }
    return Reader(source).read(document.object());
}

ReportTemplate ReadReportTemplate(const std::string& path) {
    std::optional<std::string> text;
    try {
        text = ReadFileText(path, MaxTemplateBytes);
    } catch (const StationFileError& error) {
        throw ReportTemplateError(error.what());
    }
    if (!text) {
        throw ReportTemplateError(path + ": is missing");
    }
    return ParseReportTemplate(QByteArray::fromStdString(*text), path);
}

} // namespace korvane
