#include "video/measurement.h"

#include "common/constants.h"
#include "common/numeric.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace korvane {

namespace {

constexpr int BrightLevel = 225;
constexpr int Blue = 0;
constexpr int Green = 1;

} // namespace

MeasureArea MeasureAreaOf(const Setup& SetupSettings, int StartX, int StartY, int frame_width,
                          int frame_height) {
    MeasureArea area;
    area.width = std::clamp(SetupSettings.MSx, 1, std::max(frame_width - 1, 1));
    area.height = std::clamp(SetupSettings.MSy, 1, std::max(frame_height - 1, 1));
    const int left =
        static_cast<int>(Round(StartX * static_cast<long double>(SetupSettings.ScaleImageX))) -
        SetupSettings.MSx / 2;
    const int top =
        static_cast<int>(Round(StartY * static_cast<long double>(SetupSettings.ScaleImageY))) -
        SetupSettings.MSy / 2;
    area.left = std::clamp(left, 0, std::max(frame_width - 1 - area.width, 0));
    area.top = std::clamp(top, 1, std::max(frame_height - area.height, 1));
    return area;
}

LevelColour LevelColourOf(int Level) {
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

namespace {

// The largest row of a working frame, plus the neighbour.
constexpr int MaxRowPixels = CapWidth + 1;

struct RowSums {
    std::uint32_t horizontal = 0;
    std::uint32_t vertical = 0;
    std::uint32_t level = 0;
    std::uint32_t bright_level = 0;
    std::uint32_t bright_count = 0;
};

// One row of the area: its blue and green bytes separated into plain arrays, then plain loops
// over them, so the compiler can work on many pixels at once; built for AVX2 as well, chosen
// when the processor has it. `green_above` holds the previous row's green bytes; `green`
// receives this row's.
__attribute__((target_clones("avx2", "default"))) RowSums
sumRow(const std::uint8_t* row, int width, bool with_vertical, const std::uint8_t* green_above,
       std::uint8_t* blue, std::uint8_t* green) {
    for (int x = 0; x <= width; ++x) {
        blue[x] = row[3 * x + Blue];
    }
    for (int x = 0; x < width; ++x) {
        green[x] = row[3 * x + Green];
    }
    RowSums sums;
    for (int x = 0; x < width; ++x) {
        const int b = blue[x];
        const int right = blue[x + 1];
        sums.horizontal += static_cast<std::uint32_t>(b > right ? b - right : right - b);
        sums.level += static_cast<std::uint32_t>(b);
        const bool bright = b > BrightLevel;
        sums.bright_level += bright ? static_cast<std::uint32_t>(b) : 0u;
        sums.bright_count += bright ? 1u : 0u;
    }
    if (with_vertical) {
        for (int x = 0; x < width; ++x) {
            const int upper = green_above[x];
            const int lower = green[x];
            sums.vertical +=
                static_cast<std::uint32_t>(upper > lower ? upper - lower : lower - upper);
        }
    }
    return sums;
}

} // namespace

AreaSums MeasureAreaSums(const WorkingFrame& frame, const MeasureArea& area) {
    std::uint8_t blue[MaxRowPixels];
    std::uint8_t greens[2][MaxRowPixels];
    std::uint8_t* green_above = greens[0];
    std::uint8_t* green = greens[1];
    AreaSums sums;
    sums.pixels = static_cast<double>(area.width) * area.height;
    const int last_vertical_row = area.top + area.height - 2; // pairs end with the last-but-one row
    const std::uint8_t* above = frame.row(area.top - 1) + 3 * area.left;
    for (int x = 0; x < area.width; ++x) {
        green_above[x] = above[3 * x + Green];
    }
    for (int y = area.top; y < area.top + area.height; ++y) {
        const RowSums row_sums = sumRow(frame.row(y) + 3 * area.left, area.width,
                                        y <= last_vertical_row, green_above, blue, green);
        sums.horizontal += row_sums.horizontal;
        sums.vertical += row_sums.vertical;
        sums.level += row_sums.level;
        sums.bright_level += row_sums.bright_level;
        sums.bright_count += row_sums.bright_count;
        std::swap(green_above, green);
    }
    // The last pixel in reading order at or above the mean: the first one found backwards.
    const double mean = static_cast<double>(sums.level) / sums.pixels;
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
    Meting.SearchY = sums.search_row - StartY / 2;
}

void MeetwaardenShift(KorvaneState& state) {
    MetingRecord& m = state.Meting;
    m.HoogsteH = 0;
    m.HoogsteV = 0;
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
    const long double hx = s.MSx / static_cast<long double>(s.ScaleImageX) / 2;
    const long double hy = s.MSy / static_cast<long double>(s.ScaleImageY) / 2;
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
