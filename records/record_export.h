#pragma once

#include "records/check_record.h"

#include <string>
#include <vector>

namespace korvane {

// Checks handed to a workshop's own systems, as CSV or JSON text in UTF-8. One check and a
// lens's whole history have the same layout: the history is just more checks, in the order
// given (the store gives them newest first).
//
// Both formats use the same names, units in them: "_mm" millimetres, "_counts" target-drive
// counts, "_dof" depths of field at that mark, "_utc" an ISO 8601 time in UTC to the
// millisecond ("2026-03-05T12:07:09.321Z"). Numbers are written in the C locale whatever the
// program's language, with the fewest digits that read back to the same double. An infinite
// distance or error (a mark measured at infinity) is written "inf" or "-inf"; an absent value
// (a mark not reached, a result the check did not make) is an empty CSV field or JSON null.
//
// CSV (RFC 4180: comma-separated, CRLF line ends, a field with a comma, quote, CR or LF in
// double quotes with its quotes doubled; no byte-order mark) is one table a spreadsheet sorts
// and filters as it is. The first line names the columns:
//   row_kind, record_id, serial_number, focal_length_mm, make_model, checked_at_utc, station,
//   operator, program_version, mount_state, collimator_state, check_kind, outcome,
//   best_focus_h_counts, best_focus_v_counts, h_v_distance_mm,
//   back_focus_offset_at_infinity_mm, item_number, mark, mark_distance_mm, measured_mm,
//   error_mm, error_dof, verdict, tolerance_dof, tolerance_mm, zoom_focal_length_mm,
//   position_counts, back_focus_deviation_mm
// Every check gives a "check" row with its scalar results, then a "scale_mark" row per mark,
// then a "zoom_point" row per zoom point. Every row repeats the check's identity (record_id
// to outcome); the result columns of the other row kinds are empty. item_number counts the
// marks, and the zoom points, of a check from 1. A text field that starts with '=', '+', '-',
// '@', a tab, a CR or an apostrophe is written with one apostrophe before it (see the .cpp).
//
// JSON is {"checks": [...]}, each check an object with the same names as the CSV columns, its
// marks in "scale_marks" and its zoom points in "zoom_points" (a point's focal length is
// "focal_length_mm" there). Texts are written as they are.

enum class ExportFormat { Csv, Json };

std::string ChecksAsCsv(const std::vector<CheckRecord>& checks);
std::string ChecksAsCsv(const CheckRecord& check);
std::string ChecksAsJson(const std::vector<CheckRecord>& checks);
std::string ChecksAsJson(const CheckRecord& check);
std::string ChecksAs(ExportFormat format, const std::vector<CheckRecord>& checks);

// An export file's outcome: empty when written, else why not, with the file's name.
struct ExportWrite {
    std::string error;

    bool written() const { return error.empty(); }
};

// Replaces `path` with the checks in `format` through a temporary file and a rename, so that
// a failed write leaves a file already there as it was.
ExportWrite WriteChecks(const std::string& path, ExportFormat format,
                        const std::vector<CheckRecord>& checks);

} // namespace korvane
