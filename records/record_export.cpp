/*
 * Turns check records into export text, CSV or JSON, and writes it to a file. For CSV, every row
 * is an array of ColumnCount strings addressed through the Column enum. identityRow fills the
 * identity columns, and appendCheckCsv adds one summary row and then one row per scale mark and
 * per zoom point. Text cells pass through spreadsheetSafe before csvField quotes them, and numbers
 * go through numberText. JSON builds nested Qt objects with checkJson, markJson and zoomPointJson.
 * WriteChecks renders with ChecksAs, writes with WriteFileText, and turns a StationFileError into
 * the message of an ExportWrite.
 */
#include "records/record_export.h"

#include "storage/file_text.h"
#include "storage/station_file_error.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

namespace korvane {

namespace {

// The order here is the CSV column order, and each enumerator's value is the index of its name in
// ColumnNames.
enum class Column {
    RowKind,
    RecordId,
    SerialNumber,
    FocalLengthMm,
    MakeModel,
    CheckedAtUtc,
    Station,
    Operator,
    ProgramVersion,
    MountState,
    CollimatorState,
    CheckKind,
    Outcome,
    BestFocusHCounts,
    BestFocusVCounts,
    HVDistanceMm,
    BackFocusOffsetAtInfinityMm,
    ItemNumber,
    Mark,
    MarkDistanceMm,
    MeasuredMm,
    ErrorMm,
    ErrorDof,
    Verdict,
    ToleranceDof,
    ToleranceMm,
    ZoomFocalLengthMm,
    PositionCounts,
    BackFocusDeviationMm,
    // Count is not a column; it gives ColumnCount, so a new column goes before it with its name at
    // the same place in ColumnNames.
    Count
};

constexpr std::size_t ColumnCount = static_cast<std::size_t>(Column::Count);

// An array with too few initialisers still compiles and leaves the rest as empty header names, so
// a name left out shows as a blank header; too many names fail to compile.
constexpr std::array<std::string_view, ColumnCount> ColumnNames{
    "row_kind",
    "record_id",
    "serial_number",
    "focal_length_mm",
    "make_model",
    "checked_at_utc",
    "station",
    "operator",
    "program_version",
    "mount_state",
    "collimator_state",
    "check_kind",
    "outcome",
    "best_focus_h_counts",
    "best_focus_v_counts",
    "h_v_distance_mm",
    "back_focus_offset_at_infinity_mm",
    "item_number",
    "mark",
    "mark_distance_mm",
    "measured_mm",
    "error_mm",
    "error_dof",
    "verdict",
    "tolerance_dof",
    "tolerance_mm",
    "zoom_focal_length_mm",
    "position_counts",
    "back_focus_deviation_mm",
};

using Row = std::array<std::string, ColumnCount>;

// Turns a Column into its index in the row, so cells are set by name and not by number.
std::string& cell(Row& row, Column column) {
    return row[static_cast<std::size_t>(column)];
}

// to_chars ignores the locale, and without a precision gives the shortest text that reads
// back to the same double.
std::string numberText(double value) {
    if (std::isinf(value)) {
        return value > 0 ? "inf" : "-inf";
    }
    // The buffer easily holds the shortest round-trip text of any double, so to_chars does not run
    // out of room and ptr marks the end of what it wrote.
    std::array<char, 32> buffer{};
    char* end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value).ptr;
    return std::string(buffer.data(), end);
}

// An absent value becomes an empty cell; the JSON side writes null instead.
std::string numberText(const std::optional<double>& value) {
    return value ? numberText(*value) : std::string();
}

std::string timeText(const QDateTime& at) {
    // An invalid time gives an empty cell. A valid one is converted to UTC first, so a local
    // QDateTime is still written with the trailing Z.
    return at.isValid() ? at.toUTC().toString(Qt::ISODateWithMs).toStdString() : std::string();
}

// A spreadsheet takes a cell that starts with = + - @ (some also tab or CR) as a formula, so a
// make/model, operator or station typed as "=HYPERLINK(...)" would run on the workshop's
// computer; a leading apostrophe keeps it text. Numbers never get one: a negative error must
// stay a number to compute with. Text that starts with an apostrophe gets one as well, so a
// reader takes exactly one leading apostrophe off any text field and has the text back.
std::string spreadsheetSafe(std::string_view text) {
    constexpr std::string_view formula_starts = "=+-@\t\r'";
    // For example "=SUM(A1)" becomes "'=SUM(A1)" and "'x" becomes "''x"; empty text is left as it
    // is.
    if (!text.empty() && formula_starts.find(text.front()) != std::string_view::npos) {
        return "'" + std::string(text);
    }
    return std::string(text);
}

std::string csvField(std::string_view field) {
    // A field with no comma, quote, CR or LF goes out bare. Otherwise it is wrapped in quotes with
    // each quote doubled, so a"b,c becomes "a""b,c".
    if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
        return std::string(field);
    }
    std::string quoted = "\"";
    for (const char c : field) {
        if (c == '"') {
            quoted += '"';
        }
        quoted += c;
    }
    return quoted + '"';
}

void appendCsvLine(std::string& csv, const Row& row) {
    // Every row has all ColumnCount fields, so empty cells still give their commas and every line
    // has the same number of columns.
    for (std::size_t i = 0; i < row.size(); ++i) {
        if (i > 0) {
            csv += ',';
        }
        csv += csvField(row[i]);
    }
    csv += "\r\n";
}

// Fills the columns every row kind repeats, up to the outcome; all other cells start as empty
// strings.
Row identityRow(const CheckRecord& check, std::string_view row_kind) {
    Row row;
    cell(row, Column::RowKind) = row_kind;
    cell(row, Column::RecordId) = spreadsheetSafe(check.record_id);
    cell(row, Column::SerialNumber) = spreadsheetSafe(check.lens.serial_number);
    cell(row, Column::FocalLengthMm) = numberText(check.lens.focal_length_mm);
    cell(row, Column::MakeModel) = spreadsheetSafe(check.make_model);
    cell(row, Column::CheckedAtUtc) = timeText(check.checked_at);
    cell(row, Column::Station) = spreadsheetSafe(check.station_name);
    cell(row, Column::Operator) = spreadsheetSafe(check.operator_name);
    cell(row, Column::ProgramVersion) = spreadsheetSafe(check.program_version);
    cell(row, Column::MountState) = spreadsheetSafe(check.mount_state);
    cell(row, Column::CollimatorState) = spreadsheetSafe(check.collimator_state);
    cell(row, Column::CheckKind) = CheckKindText(check.kind);
    cell(row, Column::Outcome) = CheckOutcomeText(check.outcome);
    return row;
}

void appendCheckCsv(std::string& csv, const CheckRecord& check) {
    // Only the scalar results are filled on the summary row; the mark and zoom columns stay empty.
    Row summary = identityRow(check, "check");
    cell(summary, Column::BestFocusHCounts) = numberText(check.best_focus_h_counts);
    cell(summary, Column::BestFocusVCounts) = numberText(check.best_focus_v_counts);
    cell(summary, Column::HVDistanceMm) = numberText(check.h_v_distance_mm);
    cell(summary, Column::BackFocusOffsetAtInfinityMm) =
        numberText(check.back_focus_offset_at_infinity_mm);
    appendCsvLine(csv, summary);

    // item_number counts from 1 within one check, and is reset before the zoom points so they
    // count from 1 as well.
    std::size_t number = 0;
    for (const RecordedScaleMark& mark : check.scale_marks) {
        Row row = identityRow(check, "scale_mark");
        cell(row, Column::ItemNumber) = std::to_string(++number);
        cell(row, Column::Mark) = spreadsheetSafe(mark.mark);
        cell(row, Column::MarkDistanceMm) = numberText(mark.mark_distance_mm);
        cell(row, Column::MeasuredMm) = numberText(mark.measured_mm);
        cell(row, Column::ErrorMm) = numberText(mark.error_mm);
        cell(row, Column::ErrorDof) = numberText(mark.error_in_depths_of_field);
        cell(row, Column::Verdict) = spreadsheetSafe(mark.verdict);
        cell(row, Column::ToleranceDof) = numberText(mark.tolerance_in_depths_of_field);
        cell(row, Column::ToleranceMm) = numberText(mark.tolerance_mm);
        appendCsvLine(csv, row);
    }
    number = 0;
    for (const RecordedZoomPoint& point : check.zoom_points) {
        Row row = identityRow(check, "zoom_point");
        cell(row, Column::ItemNumber) = std::to_string(++number);
        cell(row, Column::ZoomFocalLengthMm) = numberText(point.focal_length_mm);
        // The position is written with std::to_string rather than numberText, and JSON writes it
        // as a 64-bit integer.
        cell(row, Column::PositionCounts) = std::to_string(point.position_counts);
        cell(row, Column::BackFocusDeviationMm) = numberText(point.back_focus_deviation_mm);
        appendCsvLine(csv, row);
    }
}

QString jsonText(std::string_view text) {
    // The size is passed because a string_view need not end in a null; the bytes are read as
    // UTF-8.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// JSON has no infinity: it goes as the text "inf" or "-inf".
QJsonValue jsonNumber(double value) {
    // NaN fails isfinite too, so it also takes this path and goes as the text to_chars gives for
    // it.
    if (!std::isfinite(value)) {
        return jsonText(numberText(value));
    }
    return value;
}

// Absent becomes JSON null, where CSV leaves the cell empty.
QJsonValue jsonNumber(const std::optional<double>& value) {
    return value ? jsonNumber(*value) : QJsonValue(QJsonValue::Null);
}

QJsonObject markJson(const RecordedScaleMark& mark) {
    // QJsonObject keeps its keys sorted, so the written JSON lists them alphabetically, not in
    // this order.
    return {
        {"mark", jsonText(mark.mark)},
        {"mark_distance_mm", jsonNumber(mark.mark_distance_mm)},
        {"measured_mm", jsonNumber(mark.measured_mm)},
        {"error_mm", jsonNumber(mark.error_mm)},
        {"error_dof", jsonNumber(mark.error_in_depths_of_field)},
        {"verdict", jsonText(mark.verdict)},
        {"tolerance_dof", jsonNumber(mark.tolerance_in_depths_of_field)},
        {"tolerance_mm", jsonNumber(mark.tolerance_mm)},
    };
}

QJsonObject zoomPointJson(const RecordedZoomPoint& point) {
    return {
        {"focal_length_mm", jsonNumber(point.focal_length_mm)},
        {"position_counts", static_cast<qint64>(point.position_counts)},
        {"back_focus_deviation_mm", jsonNumber(point.back_focus_deviation_mm)},
    };
}

// Text fields go without the apostrophe guard: JSON is not read as formulas, and the text stays
// exactly as recorded.
QJsonObject checkJson(const CheckRecord& check) {
    QJsonArray marks;
    for (const RecordedScaleMark& mark : check.scale_marks) {
        marks.append(markJson(mark));
    }
    QJsonArray points;
    for (const RecordedZoomPoint& point : check.zoom_points) {
        points.append(zoomPointJson(point));
    }
    // An invalid time gives empty text, which is written as null rather than as an empty string.
    const std::string checked_at = timeText(check.checked_at);
    return {
        {"record_id", jsonText(check.record_id)},
        {"serial_number", jsonText(check.lens.serial_number)},
        {"focal_length_mm", jsonNumber(check.lens.focal_length_mm)},
        {"make_model", jsonText(check.make_model)},
        {"checked_at_utc",
         checked_at.empty() ? QJsonValue(QJsonValue::Null) : QJsonValue(jsonText(checked_at))},
        {"station", jsonText(check.station_name)},
        {"operator", jsonText(check.operator_name)},
        {"program_version", jsonText(check.program_version)},
        {"mount_state", jsonText(check.mount_state)},
        {"collimator_state", jsonText(check.collimator_state)},
        {"check_kind", jsonText(CheckKindText(check.kind))},
        {"outcome", jsonText(CheckOutcomeText(check.outcome))},
        {"best_focus_h_counts", jsonNumber(check.best_focus_h_counts)},
        {"best_focus_v_counts", jsonNumber(check.best_focus_v_counts)},
        {"h_v_distance_mm", jsonNumber(check.h_v_distance_mm)},
        {"back_focus_offset_at_infinity_mm", jsonNumber(check.back_focus_offset_at_infinity_mm)},
        {"scale_marks", marks},
        {"zoom_points", points},
    };
}

} // namespace

std::string ChecksAsCsv(const std::vector<CheckRecord>& checks) {
    // The header line takes its cells from ColumnNames; with no checks the output is that header
    // line alone.
    Row header;
    for (std::size_t i = 0; i < ColumnCount; ++i) {
        header[i] = ColumnNames[i];
    }
    std::string csv;
    appendCsvLine(csv, header);
    for (const CheckRecord& check : checks) {
        appendCheckCsv(csv, check);
    }
    return csv;
}

std::string ChecksAsCsv(const CheckRecord& check) {
    // A single check is wrapped in a vector, so it has exactly the layout of a history of one.
    return ChecksAsCsv(std::vector<CheckRecord>{check});
}

std::string ChecksAsJson(const std::vector<CheckRecord>& checks) {
    QJsonArray array;
    for (const CheckRecord& check : checks) {
        array.append(checkJson(check));
    }
    // toJson returns UTF-8 bytes, copied as they are into the std::string.
    return QJsonDocument(QJsonObject{{"checks", array}})
        .toJson(QJsonDocument::Indented)
        .toStdString();
}

std::string ChecksAsJson(const CheckRecord& check) {
    return ChecksAsJson(std::vector<CheckRecord>{check});
}

std::string ChecksAs(ExportFormat format, const std::vector<CheckRecord>& checks) {
    // Any format other than Csv gives JSON.
    return format == ExportFormat::Csv ? ChecksAsCsv(checks) : ChecksAsJson(checks);
}

ExportWrite WriteChecks(const std::string& path, ExportFormat format,
                        const std::vector<CheckRecord>& checks) {
    // Only StationFileError is caught and becomes the returned message; any other exception passes
    // to the caller.
    try {
        WriteFileText(path, ChecksAs(format, checks));
    } catch (const StationFileError& error) {
        return {error.what()};
    }
    // An empty error means written().
    return {};
}

} // namespace korvane
