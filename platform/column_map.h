#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

namespace korvane {

// Output pixels [begin, end) whose source columns follow one another: first_column at `begin`,
// then one more (step +1) or one less (step -1, a turned picture) a pixel. There the row kernels
// load whole vectors of pixels as they lie instead of gathering each.
struct ColumnRun {
    int begin = 0;
    int end = 0;
    int first_column = 0;
    int step = 1;

    bool operator==(const ColumnRun&) const = default;
    int length() const { return end - begin; }
    int columnAt(int x) const { return first_column + step * (x - begin); }

    // The part whose columns lie within [lowest_column, highest_column]; empty when none does.
    ColumnRun within(int lowest_column, int highest_column) const {
        const int last_column = columnAt(end - 1);
        const int low_end_cut = std::max(lowest_column - std::min(first_column, last_column), 0);
        const int high_end_cut = std::max(std::max(first_column, last_column) - highest_column, 0);
        ColumnRun part = *this;
        part.begin += step > 0 ? low_end_cut : high_end_cut;
        part.end -= step > 0 ? high_end_cut : low_end_cut;
        part.first_column = columnAt(part.begin);
        part.end = std::max(part.end, part.begin);
        return part;
    }
};

// Which source column each output pixel of a row takes, with the runs of consecutive columns
// in it, in order.
struct ColumnMap {
    std::span<const std::int32_t> source_x;
    std::span<const ColumnRun> runs;
};

// The runs of at least `least_pixels` (2 or more) in a column map, in order.
std::vector<ColumnRun> FindColumnRuns(std::span<const std::int32_t> source_x, int least_pixels);

} // namespace korvane
