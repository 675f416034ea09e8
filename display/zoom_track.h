#pragma once

#include "common/korvane_state.h"

#include <QString>

#include <optional>

namespace korvane {

// The table's header cells keep this width ("Focal Lenght" whole); the points share the rest
// of the grid.
inline constexpr int ZoomTrackHeaderWidth_px = 80;

// Sets every point to zero; the count stays as it is.
void ResetZoomTrack(KorvaneState& state);

// All 25 points are taken.
bool ZoomTrackFull(const KorvaneState& state);

// Stores the current focal length and the back-focus deviation of Meting.BFOffset as the next
// point and returns its index; none when the track is full, which leaves it as it was.
std::optional<int> AddZoomTrackPoint(KorvaneState& state);

// Drops the last point but keeps at least one (on an empty track point 0 becomes the one);
// returns the index of the point now last.
int StepBackZoomTrack(KorvaneState& state);

// Every point zero, none stored.
void DeleteZoomTrack(KorvaneState& state);

// A deviation as the operator reads it, "0.016"; one that rounds to zero shows no sign.
QString DeviationText(double BFAfwijking_mm);

// The point fields' texts of one point: number, focal length "35.0 mm ", deviation "0.016".
struct ZoomTrackPointTexts {
    QString number;
    QString focal_length;
    QString deviation;
};
ZoomTrackPointTexts ZoomTrackFields(const KorvaneState& state, int index);

// The width of each point's column in a grid `grid_width_px` wide: (width - 80) div columns.
int ZoomTrackColumnWidth(int grid_width_px, int ZTNummer);

// A cell of the table: column 0 holds the headers "#", "Focal Lenght", "BF offset"; column
// i + 1 point i, its number, focal length "35.0 mm" and deviation "0.016". Empty elsewhere.
QString ZoomTrackCell(const KorvaneState& state, int row, int column);

// The grid shows up to 13 points in one band of the three rows, and more in a second band below
// the first, so that a full track's 25 points keep columns wide enough for "1200.0 mm".
inline constexpr int ZoomTrackPointsPerBand = 13;
inline constexpr int ZoomTrackBandRows = 3;

struct ZoomTrackGridShape {
    int bands;
    int columns; // the header column and one per point of the widest band
};
ZoomTrackGridShape ZoomTrackGridShapeOf(int points);

// Where ZoomTrackCell's `row` of point column `column` (1..25) stands in the grid.
struct ZoomTrackGridPlace {
    int row;
    int column;
};
constexpr ZoomTrackGridPlace ZoomTrackGridPlaceOf(int row, int column) {
    const int band = (column - 1) / ZoomTrackPointsPerBand;
    return {band * ZoomTrackBandRows + row, (column - 1) % ZoomTrackPointsPerBand + 1};
}

} // namespace korvane
