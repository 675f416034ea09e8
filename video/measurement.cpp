/*
 * Turns a measure area of the working frame into MetingRecord figures. MeasureAreaOf places the
 * area, and MeasureAreaSums takes its sums and then scans backward for the search pixel. The
 * per-figure functions divide those sums by the pixel count into Meting. MeetwaardenShift keeps a
 * 300-entry history with its maxima, and CheckArea pulls a display centre back inside the picture.
 */
#include "video/measurement.h"

#include "common/constants.h"
#include "common/numeric.h"
#include "video/area_sum_kernel.h"

#include <algorithm>
#include <cstdint>

namespace korvane {

namespace {

constexpr int Blue = 0;

} // namespace

MeasureArea MeasureAreaOf(const Setup& SetupSettings, int StartX, int StartY, int frame_width,
                          int frame_height) {
    MeasureArea area;
    // Width is capped at frame_width - 1 so the right-hand neighbour of the last column exists;
    // height is capped at frame_height - 1 so the row above the first row exists.
    area.width = std::clamp(SetupSettings.MSx, 1, std::max(frame_width - 1, 1));
    area.height = std::clamp(SetupSettings.MSy, 1, std::max(frame_height - 1, 1));
    // With StartX 320, ScaleImageX 2.5 and MSx 100, the unclamped left edge is 800 - 50 = 750.
    const int left =
        static_cast<int>(Round(StartX * static_cast<long double>(SetupSettings.ScaleImageX))) -
        SetupSettings.MSx / 2;
    const int top =
        static_cast<int>(Round(StartY * static_cast<long double>(SetupSettings.ScaleImageY))) -
        SetupSettings.MSy / 2;
    // On a frame 1600 wide with width 100, left is kept within 0..1499, so neighbour column 1599
    // is the frame's last.
    area.left = std::clamp(left, 0, std::max(frame_width - 1 - area.width, 0));
    // Top starts at 1 because the vertical sum reads the row above the area; on a frame 1200 high
    // with height 100, top is kept within 1..1100.
    area.top = std::clamp(top, 1, std::max(frame_height - area.height, 1));
    return area;
}

LevelColour LevelColourOf(int Level) {
    // The checks run in order and later ones override earlier ones: below 220 is Yellow, 220
    // exactly stays Unchanged, 221..250 is Green (overriding Red at 245..250), and 251 and above
    // is Red.
    LevelColour colour = LevelColour::Unchanged;
    if (Level < 220) {
        colour = LevelColour::Yellow;
    }
    if (Level >= 245) {
        colour = LevelColour::Red;
    }
    if (Level > 220 && Level <= 250) {
        colour = LevelColour::Green;
    }
    return colour;
}

AreaSums MeasureAreaSums(const FrameView& frame, const MeasureArea& area) {
    // The rows handed to the kernel start one row above the area, giving the green sum a row to
    // compare the area's first row with.
    const AreaTotals totals = SumAreaRows(frame.row(area.top - 1) + 3 * area.left,
                                          frame.stride_bytes, area.width, area.height);
    AreaSums sums;
    sums.horizontal = totals.horizontal;
    sums.vertical = totals.vertical;
    sums.level = totals.level;
    sums.bright_level = totals.bright_level;
    sums.bright_count = totals.bright_count;
    sums.pixels = static_cast<double>(area.width) * area.height;
    // The last pixel in reading order at or above the mean: the first one found backwards.
    const double mean = static_cast<double>(sums.level) / sums.pixels;
    // Scanning from the bottom-right corner backward, the first match is the last one in reading
    // order; if none matches, search_x and search_row stay 0.
    for (int y = area.top + area.height - 1; y >= area.top; --y) {
        const std::uint8_t* b = frame.row(y) + 3 * area.left + Blue;
        for (int x = area.width - 1; x >= 0; --x) {
            if (b[3 * x] >= mean) {
                sums.search_x = area.left + x;
                sums.search_row = y;
                return sums;
            }
        }
    }
    return sums;
}

int ContrastHorizontalPixel(MetingRecord& Meting, const AreaSums& sums) {
    Meting.ContrastH = static_cast<double>(sums.horizontal) / sums.pixels;
    // With no bright bytes this returns 0 instead of dividing by zero; for example, bright_level
    // 4600 over 20 bytes rounds to 230.
    return sums.bright_count == 0
               ? 0
               : static_cast<int>(
                     Round(static_cast<long double>(sums.bright_level) / sums.bright_count));
}

void ContrastVerticalPixel(MetingRecord& Meting, const AreaSums& sums) {
    Meting.ContrastV = static_cast<double>(sums.vertical) / sums.pixels;
}

void GemiddeldeVideo(MetingRecord& Meting, const AreaSums& sums, int StartY) {
    Meting.GemiddeldeNiveau = static_cast<double>(sums.level) / sums.pixels;
    Meting.SearchX = sums.search_x;
    // StartY / 2 truncates: working row 400 with StartY 201 gives SearchY 400 - 100 = 300.
    Meting.SearchY = sums.search_row - StartY / 2;
}

void MeetwaardenShift(KorvaneState& state) {
    MetingRecord& m = state.Meting;
    m.HoogsteH = 0;
    m.HoogsteV = 0;
    // Entries 1..299 each take the entry after them, so the oldest value drops out. The maxima
    // cover only these shifted entries, before the new values go into 300. Only a value above the
    // running maximum moves a location, so ties keep the earlier index, and the locations keep
    // their previous values when nothing exceeds 0.
    for (int Teller = 1; Teller <= 299; ++Teller) {
        state.MeetWaarden[Teller] = state.MeetWaarden[Teller + 1];
        if (state.MeetWaarden[Teller][0] > m.HoogsteH) {
            m.HoogsteH = state.MeetWaarden[Teller][0];
            m.LocatieHoogsteH = Teller;
        }
        if (state.MeetWaarden[Teller][1] > m.HoogsteV) {
            m.HoogsteV = state.MeetWaarden[Teller][1];
            m.LocatieHoogsteV = Teller;
        }
    }
    state.MeetWaarden[300] = {m.ContrastH, m.ContrastV, static_cast<double>(m.Locatie)};
}

void CheckArea(KorvaneState& state, int Xloc, int YLoc) {
    const Setup& s = state.SetupSettings;
    // hx is half the area's width in display pixels; MSx 100 at ScaleImageX 2.5 gives 20.
    const long double hx = s.MSx / static_cast<long double>(s.ScaleImageX) / 2;
    const long double hy = s.MSy / static_cast<long double>(s.ScaleImageY) / 2;
    // The centre is moved only where the half-area crosses an edge: Xloc 630 with hx 20 sets
    // MeasureAreaX to 620, and Xloc 5 sets it to 22. The low-side checks come last, so for an area
    // wider than the display they win.
    if (Xloc + hx > DisplayWidth) {
        state.MeasureAreaX = DisplayWidth - static_cast<int>(Round(hx));
    }
    if (YLoc + hy > DisplayHeight) {
        state.MeasureAreaY = DisplayHeight - static_cast<int>(Round(hy));
    }
    if (Xloc - hx < 0) {
        state.MeasureAreaX = static_cast<int>(Round(hx)) + 2;
    }
    if (YLoc - hy < 0) {
        state.MeasureAreaY = static_cast<int>(Round(hy)) + 2;
    }
}

} // namespace korvane
