#pragma once

#include "common/korvane_state.h"
#include "video/working_frame.h"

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

// Horizontal contrast (blue bytes, each pixel against its right-hand neighbour) into
// Meting.ContrastH; returns the video level, the mean of the blue bytes above 225 (0 when none).
int ContrastHorizontalPixel(MetingRecord& Meting, const WorkingFrame& frame,
                            const MeasureArea& area);
// Vertical contrast (green bytes, each row against the next, from the row above the area) into
// Meting.ContrastV.
void ContrastVerticalPixel(MetingRecord& Meting, const WorkingFrame& frame,
                           const MeasureArea& area);
// Mean blue level into Meting.GemiddeldeNiveau, and the last pixel at or above it into
// Meting.SearchX and Meting.SearchY (its row less half the centre's display row).
void GemiddeldeVideo(MetingRecord& Meting, const WorkingFrame& frame, const MeasureArea& area,
                     int StartY);

// Appends the current contrasts and position to the history and finds its maxima.
void MeetwaardenShift(KorvaneState& state);

// Keeps the measure area's centre inside the 640 x 480 picture.
void CheckArea(KorvaneState& state, int Xloc, int YLoc);

} // namespace korvane
