/*
 * Reads CSV and JSON exports back into CheckRecord lists, recording a gtest failure for anything
 * outside the expected layout and carrying on with a fallback value. readCsv splits the text by
 * RFC 4180 into rows of fields, and CsvTable maps header names to column indices. ChecksOfCsv
 * walks the rows in order, starting a record at each check row and attaching the scale_mark and
 * zoom_point rows that follow; each of those must repeat its check's identity columns.
 * ChecksOfJson reads the same fields from a checks array with nested scale_marks and zoom_points,
 * and ChecksOf picks one reader by export format.
 */
#include "tests/records/exported_checks.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <limits>
#include <optional>
#include <span>
#include <string_view>

namespace korvane {

namespace {

constexpr double Infinity = std::numeric_limits<double>::infinity();

// The fields of each line as RFC 4180 has them; a field outside the rules fails the test.
std::vector<std::vector<std::string>> readCsv(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
    std::string field;
    bool quoted = false;
    // quoted is true inside a quoted field. was_quoted stays true after the closing quote until
    // the next separator, so any text after a closing quote, or a second opening quote, fails. For
    // example, the line "a""b",c followed by CRLF yields the fields a"b and c.
    bool was_quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c != '"') {
                field += c;
            } else if (i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else {
                quoted = false;
            }
        } else if (c == '"') {
            EXPECT_TRUE(field.empty() && !was_quoted) << "a quote inside a field at " << i;
            quoted = was_quoted = true;
        } else if (c == ',' || (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
            row.push_back(field);
            field.clear();
            was_quoted = false;
            if (c == '\r') {
                rows.push_back(row);
                row.clear();
                ++i;
            }
        } else {
            EXPECT_TRUE(c != '\r' && c != '\n' && !was_quoted) << "a bare line end at " << i;
            field += c;
        }
    }
    EXPECT_FALSE(quoted);
    // A final line without CRLF is never pushed, so it fails here and is missing from the rows.
    EXPECT_TRUE(row.empty() && field.empty()) << "the last line has no CRLF";
    return rows;
}

double numberOf(const std::string& field) {
    if (field == "inf" || field == "-inf") {
        return field == "inf" ? Infinity : -Infinity;
    }
    double value = 0.0;
    // std::from_chars ignores the locale and must consume the whole field, so 1,5, a trailing
    // space or an empty field fails; on failure, value stays 0.
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    EXPECT_TRUE(error == std::errc() && end == field.data() + field.size())
        << "'" << field << "' is no C-locale number";
    return value;
}

std::optional<double> optionalNumberOf(const std::string& field) {
    // An empty field means no value; any other field must be a number.
    return field.empty() ? std::nullopt : std::optional<double>(numberOf(field));
}

// A text field as written: never starting as a formula does, and with one apostrophe added
// before text that would.
std::string textOf(const std::string& field, std::string_view column) {
    // A field that opens with =, +, -, @, tab or CR fails. A leading apostrophe keeps such text
    // from opening the field and is removed here, so '=A1 reads as =A1.
    constexpr std::string_view formula_starts = "=+-@\t\r";
    EXPECT_TRUE(field.empty() || formula_starts.find(field.front()) == std::string_view::npos)
        << column << " starts as a formula: " << field;
    return !field.empty() && field.front() == '\'' ? field.substr(1) : field;
}

// A time as written: in UTC, to the millisecond.
QDateTime timeOf(const std::string& text) {
    // 24 characters is the length of yyyy-MM-ddTHH:mm:ss.zzzZ, milliseconds and the Z included.
    EXPECT_TRUE(text.size() == 24 && text.back() == 'Z') << text;
    return QDateTime::fromString(QString::fromStdString(text), Qt::ISODateWithMs);
}

} // namespace

CsvTable::CsvTable(const std::string& csv) : rows_(readCsv(csv)) {
    EXPECT_FALSE(rows_.empty());
    // Columns are indexed from the header row, and a name given twice fails. The emptiness test
    // keeps an empty text from indexing a header that is not there.
    for (std::size_t i = 0; !rows_.empty() && i < rows_[0].size(); ++i) {
        EXPECT_TRUE(columns_.emplace(rows_[0][i], i).second) << "twice: " << rows_[0][i];
    }
    // Widths are compared with the number of distinct names, so a duplicated header makes every
    // row, the header included, fail here too.
    for (const std::vector<std::string>& row : rows_) {
        EXPECT_EQ(row.size(), columns_.size()) << "a row of another width";
    }
}

std::string CsvTable::at(std::size_t row, std::string_view column) const {
    const auto found = columns_.find(column);
    EXPECT_NE(found, columns_.end()) << "no column " << column;
    // Row 0 is the first line after the header, hence row + 1. An unknown column gives an empty
    // string after the failure, while a row index past the end or a short row makes vector::at
    // throw std::out_of_range.
    return found == columns_.end() ? std::string() : rows_.at(row + 1).at(found->second);
}

namespace {

// The columns of each row kind's own values: every other kind leaves them empty.
constexpr std::array<std::string_view, 4> CheckColumns{"best_focus_h_counts", "best_focus_v_counts",
                                                       "h_v_distance_mm",
                                                       "back_focus_offset_at_infinity_mm"};
constexpr std::array<std::string_view, 8> MarkColumns{
    "mark",      "mark_distance_mm", "measured_mm",   "error_mm",
    "error_dof", "verdict",          "tolerance_dof", "tolerance_mm"};
constexpr std::array<std::string_view, 3> ZoomColumns{"zoom_focal_length_mm", "position_counts",
                                                      "back_focus_deviation_mm"};

void expectEmpty(const CsvTable& table, std::size_t row,
                 std::span<const std::string_view> columns) {
    for (const std::string_view column : columns) {
        EXPECT_EQ(table.at(row, column), "")
            << column << " in a " << table.at(row, "row_kind") << " row";
    }
}

// The check without its results: what every row of it repeats.
CheckRecord identityPart(CheckRecord check) {
    // Results are cleared so that this compares equal to identityOf for a later row of the same
    // check, which carries none of them.
    check.scale_marks.clear();
    check.zoom_points.clear();
    check.best_focus_h_counts.reset();
    check.best_focus_v_counts.reset();
    check.h_v_distance_mm.reset();
    check.back_focus_offset_at_infinity_mm.reset();
    return check;
}

CheckRecord identityOf(const CsvTable& table, std::size_t row) {
    // Text columns go through textOf, so the formula guard is checked on every row; the focal
    // length and the time use their own readers.
    const auto text = [&](std::string_view column) {
        return textOf(table.at(row, column), column);
    };
    CheckRecord check;
    check.record_id = text("record_id");
    check.lens = {text("serial_number"), numberOf(table.at(row, "focal_length_mm"))};
    check.make_model = text("make_model");
    check.checked_at = timeOf(table.at(row, "checked_at_utc"));
    check.station_name = text("station");
    check.operator_name = text("operator");
    check.program_version = text("program_version");
    check.mount_state = text("mount_state");
    check.collimator_state = text("collimator_state");
    // An unknown kind or outcome falls back to Report or Cancelled so the record is still built;
    // the two checks below record the failure.
    check.kind = CheckKindOfText(table.at(row, "check_kind")).value_or(CheckKind::Report);
    check.outcome = CheckOutcomeOfText(table.at(row, "outcome")).value_or(CheckOutcome::Cancelled);
    EXPECT_TRUE(CheckKindOfText(table.at(row, "check_kind")).has_value());
    EXPECT_TRUE(CheckOutcomeOfText(table.at(row, "outcome")).has_value());
    return check;
}

} // namespace

std::vector<CheckRecord> ChecksOfCsv(const std::string& csv) {
    const CsvTable table(csv);
    std::vector<CheckRecord> checks;
    for (std::size_t row = 0; row < table.rowCount(); ++row) {
        const std::string kind = table.at(row, "row_kind");
        const CheckRecord identity = identityOf(table, row);
        // A check row carries the identity and the check's results, with no mark, zoom or item
        // columns; it starts a new record that later rows attach to.
        if (kind == "check") {
            expectEmpty(table, row, MarkColumns);
            expectEmpty(table, row, ZoomColumns);
            EXPECT_EQ(table.at(row, "item_number"), "");
            checks.push_back(identity);
            CheckRecord& check = checks.back();
            check.best_focus_h_counts = optionalNumberOf(table.at(row, "best_focus_h_counts"));
            check.best_focus_v_counts = optionalNumberOf(table.at(row, "best_focus_v_counts"));
            check.h_v_distance_mm = optionalNumberOf(table.at(row, "h_v_distance_mm"));
            check.back_focus_offset_at_infinity_mm =
                optionalNumberOf(table.at(row, "back_focus_offset_at_infinity_mm"));
            continue;
        }
        // A mark or zoom row with no check before it fails and is dropped.
        if (checks.empty()) {
            ADD_FAILURE() << "a " << kind << " row before any check row";
            continue;
        }
        CheckRecord& check = checks.back();
        // Every later row must repeat exactly the identity of the check it follows, compared
        // against that check with its results cleared.
        EXPECT_EQ(identity, identityPart(check)) << "row " << row << " repeats another identity";
        expectEmpty(table, row, CheckColumns);
        const std::string item = table.at(row, "item_number");
        if (kind == "scale_mark") {
            expectEmpty(table, row, ZoomColumns);
            // item_number counts from 1 within each kind of the current check: the third
            // scale_mark row after a check row must read 3.
            EXPECT_EQ(item, std::to_string(check.scale_marks.size() + 1));
            // All marks of a check must come before its zoom points.
            EXPECT_TRUE(check.zoom_points.empty()) << "a mark after the zoom points";
            check.scale_marks.emplace_back();
            RecordedScaleMark& mark = check.scale_marks.back();
            mark.mark = textOf(table.at(row, "mark"), "mark");
            mark.mark_distance_mm = numberOf(table.at(row, "mark_distance_mm"));
            mark.measured_mm = optionalNumberOf(table.at(row, "measured_mm"));
            mark.error_mm = optionalNumberOf(table.at(row, "error_mm"));
            mark.error_in_depths_of_field = optionalNumberOf(table.at(row, "error_dof"));
            mark.verdict = textOf(table.at(row, "verdict"), "verdict");
            mark.tolerance_in_depths_of_field = numberOf(table.at(row, "tolerance_dof"));
            mark.tolerance_mm = optionalNumberOf(table.at(row, "tolerance_mm"));
        } else if (kind == "zoom_point") {
            expectEmpty(table, row, MarkColumns);
            EXPECT_EQ(item, std::to_string(check.zoom_points.size() + 1));
            // position_counts must be a whole integer: from_chars stops at a decimal point, so
            // 12.0 fails the end check.
            long long position_counts = 0;
            const std::string position = table.at(row, "position_counts");
            const auto [end, error] = std::from_chars(
                position.data(), position.data() + position.size(), position_counts);
            EXPECT_TRUE(error == std::errc() && end == position.data() + position.size())
                << position;
            check.zoom_points.push_back({numberOf(table.at(row, "zoom_focal_length_mm")),
                                         position_counts,
                                         numberOf(table.at(row, "back_focus_deviation_mm"))});
        } else {
            // Any other row_kind fails, and the row is dropped after its identity and empty
            // columns were checked.
            ADD_FAILURE() << "row_kind '" << kind << "'";
        }
    }
    return checks;
}

namespace {

QJsonValue jsonValue(const QJsonObject& object, const char* key) {
    // A missing key fails here and yields an undefined value; the callers' own type checks then
    // fail as well.
    const QJsonValue value = object.value(QLatin1String(key));
    EXPECT_FALSE(value.isUndefined()) << "no " << key;
    return value;
}

std::optional<double> jsonOptionalNumber(const QJsonObject& object, const char* key) {
    const QJsonValue value = jsonValue(object, key);
    // JSON null is the empty value. JSON has no infinities, so they come as the strings inf and
    // -inf, and any other string fails.
    if (value.isNull()) {
        return std::nullopt;
    }
    if (value.isString()) {
        const std::string text = value.toString().toStdString();
        EXPECT_TRUE(text == "inf" || text == "-inf") << key << ": " << text;
        return text == "inf" ? Infinity : -Infinity;
    }
    EXPECT_TRUE(value.isDouble()) << key;
    return value.toDouble();
}

double jsonNumber(const QJsonObject& object, const char* key) {
    const std::optional<double> value = jsonOptionalNumber(object, key);
    // A required number that is null fails and reads as 0.
    EXPECT_TRUE(value.has_value()) << key << " is null";
    return value.value_or(0.0);
}

std::string jsonText(const QJsonObject& object, const char* key) {
    const QJsonValue value = jsonValue(object, key);
    EXPECT_TRUE(value.isString()) << key;
    return value.toString().toStdString();
}

QJsonArray jsonArray(const QJsonObject& object, const char* key) {
    const QJsonValue value = jsonValue(object, key);
    EXPECT_TRUE(value.isArray()) << key;
    return value.toArray();
}

} // namespace

std::vector<CheckRecord> ChecksOfJson(const std::string& json) {
    QJsonParseError error;
    // A parse failure leaves a null document whose object has no checks array, so after the
    // failures the loop below runs zero times.
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(json), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    std::vector<CheckRecord> checks;
    for (const QJsonValue& value : jsonArray(document.object(), "checks")) {
        const QJsonObject object = value.toObject();
        CheckRecord& check = checks.emplace_back();
        // JSON texts are used as they stand: the formula guard and the apostrophe removal in
        // textOf apply to the CSV only.
        check.record_id = jsonText(object, "record_id");
        check.lens = {jsonText(object, "serial_number"), jsonNumber(object, "focal_length_mm")};
        check.make_model = jsonText(object, "make_model");
        check.checked_at = timeOf(jsonText(object, "checked_at_utc"));
        check.station_name = jsonText(object, "station");
        check.operator_name = jsonText(object, "operator");
        check.program_version = jsonText(object, "program_version");
        check.mount_state = jsonText(object, "mount_state");
        check.collimator_state = jsonText(object, "collimator_state");
        const std::optional<CheckKind> kind = CheckKindOfText(jsonText(object, "check_kind"));
        const std::optional<CheckOutcome> outcome = CheckOutcomeOfText(jsonText(object, "outcome"));
        EXPECT_TRUE(kind && outcome);
        check.kind = kind.value_or(CheckKind::Report);
        check.outcome = outcome.value_or(CheckOutcome::Cancelled);
        check.best_focus_h_counts = jsonOptionalNumber(object, "best_focus_h_counts");
        check.best_focus_v_counts = jsonOptionalNumber(object, "best_focus_v_counts");
        check.h_v_distance_mm = jsonOptionalNumber(object, "h_v_distance_mm");
        check.back_focus_offset_at_infinity_mm =
            jsonOptionalNumber(object, "back_focus_offset_at_infinity_mm");
        for (const QJsonValue& mark_value : jsonArray(object, "scale_marks")) {
            const QJsonObject mark = mark_value.toObject();
            // Aggregate initialisation fills RecordedScaleMark in declaration order, so these
            // values must stay in the order of its members.
            check.scale_marks.push_back(
                {jsonText(mark, "mark"), jsonNumber(mark, "mark_distance_mm"),
                 jsonOptionalNumber(mark, "measured_mm"), jsonOptionalNumber(mark, "error_mm"),
                 jsonOptionalNumber(mark, "error_dof"), jsonText(mark, "verdict"),
                 jsonNumber(mark, "tolerance_dof"), jsonOptionalNumber(mark, "tolerance_mm")});
        }
        for (const QJsonValue& point_value : jsonArray(object, "zoom_points")) {
            const QJsonObject point = point_value.toObject();
            const QJsonValue position = jsonValue(point, "position_counts");
            // position_counts must be a JSON number. The zoom focal length is keyed
            // focal_length_mm here but zoom_focal_length_mm in the CSV.
            EXPECT_TRUE(position.isDouble());
            check.zoom_points.push_back({jsonNumber(point, "focal_length_mm"), position.toInteger(),
                                         jsonNumber(point, "back_focus_deviation_mm")});
        }
    }
    return checks;
}

std::vector<CheckRecord> ChecksOf(ExportFormat format, const std::string& text) {
    // Any format other than CSV is read as JSON.
    return format == ExportFormat::Csv ? ChecksOfCsv(text) : ChecksOfJson(text);
}

} // namespace korvane
