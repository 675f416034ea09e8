/*
 * Keeps the zoom track held in KorvaneState and turns it into text for display. The track is a
 * fixed array of ZoomTrackPoints records filled in order, and ZTNummer counts the stored points.
 * AddZoomTrackPoint writes at ZTNummer and advances the count, and StepBackZoomTrack lowers it.
 * DeleteZoomTrack zeroes both the records and the count, while ResetZoomTrack zeroes only the
 * records. The table has three rows, with the headers in column 0 and each stored point in the
 * column after its index.
 */
#include "display/zoom_track.h"

#include "display/bf_offset.h"
#include "display/number_text.h"

#include <algorithm>

namespace korvane {

namespace {

constexpr int TableRows = 3;

QString focalLengthText(const ZoomTrackRecord& point) {
    return FixedText(point.FocalLenght, 1) + QStringLiteral(" mm");
}

} // namespace

QString DeviationText(double BFAfwijking_mm) {
    return FixedText(BFAfwijking_mm, 3);
}

void ResetZoomTrack(KorvaneState& state) {
    std::fill(state.ZoomTrack.begin(), state.ZoomTrack.end(), ZoomTrackRecord{});
}

bool ZoomTrackFull(const KorvaneState& state) {
    return state.ZTNummer >= ZoomTrackPoints;
}

std::optional<int> AddZoomTrackPoint(KorvaneState& state) {
    if (ZoomTrackFull(state)) {
        return std::nullopt;
    }
    // A negative count is treated as zero, so the point goes to index 0.
    const int index = std::max(state.ZTNummer, 0);
    state.ZoomTrack[index] = ZoomTrackRecord{
        .FocalLenght = state.Meting.FocalLenght,
        .BFAfwijking = BFOffsetCalc(state, state.Meting.BFOffset),
        .TargetLocation = state.TargetLocation,
    };
    state.ZTNummer = index + 1;
    return index;
}

int StepBackZoomTrack(KorvaneState& state) {
    // The new last index is two below the old count, kept within the array. For example, a count
    // of 5 gives last 3 and a new count of 4. A count of 0 or 1 gives last 0 and a count of 1.
    const int last = std::clamp(state.ZTNummer - 2, 0, ZoomTrackPoints - 1);
    state.ZTNummer = last + 1;
    return last;
}

void DeleteZoomTrack(KorvaneState& state) {
    ResetZoomTrack(state);
    state.ZTNummer = 0;
}

ZoomTrackPointTexts ZoomTrackFields(const KorvaneState& state, int index) {
    const ZoomTrackRecord& point = state.ZoomTrack[index];
    return {QString::number(index), focalLengthText(point) + QLatin1Char(' '),
            DeviationText(point.BFAfwijking)};
}

int ZoomTrackColumnWidth(int grid_width_px, int ZTNummer) {
    // With no points the width is 0, so nothing divides by zero. For example, a grid 600 px wide
    // with 4 points gives (600 - 80) / 4 = 130.
    return ZTNummer > 0 ? (grid_width_px - ZoomTrackHeaderWidth_px) / ZTNummer : 0;
}

ZoomTrackGridShape ZoomTrackGridShapeOf(int points) {
    // For example, 20 points make 2 bands of 14 columns, and 5 points make 1 band of 6 columns.
    const int bands = points > ZoomTrackPointsPerBand ? 2 : 1;
    return {bands, (bands > 1 ? ZoomTrackPointsPerBand : points) + 1};
}

QString ZoomTrackCell(const KorvaneState& state, int row, int column) {
    const int points = std::min(state.ZTNummer, ZoomTrackPoints);
    // Column `points` is allowed because column i + 1 holds point i.
    if (row < 0 || row >= TableRows || column < 0 || column > points) {
        return {};
    }
    if (column == 0) {
        const char* const headers[TableRows] = {"#", "Focal Lenght", "BF offset"};
        return QString::fromLatin1(headers[row]);
    }
    const int index = column - 1;
    const ZoomTrackRecord& point = state.ZoomTrack[index];
    switch (row) {
    case 0:
        return QString::number(index);
    case 1:
        return focalLengthText(point);
    default:
        return DeviationText(point.BFAfwijking);
    }
}

} // namespace korvane
