#pragma once

#include "common/korvane_state.h"
#include "platform/frame.h"

#include <cstdint>

namespace korvane {

// The measure area in working-frame pixels.
struct MeasureArea {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// The area of MSx x MSy pixels centred on the display point (StartX, StartY), moved (and, if it
// is larger than the frame, shrunk) just enough that every pixel the measurement reads lies in
// the frame: the right-hand neighbour of its last column and the row above its first.
MeasureArea MeasureAreaOf(const Setup& SetupSettings, int StartX, int StartY, int frame_width,
                          int frame_height);

// Colour of the video-level lamp; Unchanged keeps the colour it had.
enum class LevelColour { Unchanged, Yellow, Green, Red };
LevelColour LevelColourOf(int Level);

// The sums the measurement takes from the area in one pass over its rows: blue against the
// right-hand neighbour, green against the next row (from the row above the area), the blue
// level, the blue bytes above 225, and the last pixel in reading order at or above the mean.
struct AreaSums {
    std::uint64_t horizontal = 0;
    std::uint64_t vertical = 0;
    std::uint64_t level = 0;
    std::uint64_t bright_level = 0;
    std::uint64_t bright_count = 0;
    double pixels = 1;
    int search_x = 0;   // working-frame x
    int search_row = 0; // working-frame row
};
AreaSums MeasureAreaSums(const FrameView& frame, const MeasureArea& area);

// Horizontal contrast into Meting.ContrastH; returns the video level, the rounded mean of the
// blue bytes above 225 (0 when there are none).
int ContrastHorizontalPixel(MetingRecord& Meting, const AreaSums& sums);
// Vertical contrast into Meting.ContrastV.
void ContrastVerticalPixel(MetingRecord& Meting, const AreaSums& sums);
// Mean blue level into Meting.GemiddeldeNiveau, and the search pixel into Meting.SearchX and
// Meting.SearchY (its row less half the centre's display row).
void GemiddeldeVideo(MetingRecord& Meting, const AreaSums& sums, int StartY);

// Appends the current contrasts and position to the history and finds its maxima.
void MeetwaardenShift(KorvaneState& state);

// Keeps the measure area's centre inside the 640 x 480 picture.
void CheckArea(KorvaneState& state, int Xloc, int YLoc);

} // namespace korvane
