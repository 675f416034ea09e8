/*
 * Lists the stretches of a row's column map where each source column is one more or one less than
 * the one before, keeping only those of at least least_pixels.
 */
#include "platform/column_map.h"

namespace korvane {

std::vector<ColumnRun> FindColumnRuns(std::span<const std::int32_t> source_x, int least_pixels) {
    std::vector<ColumnRun> runs;
    const int count = static_cast<int>(source_x.size());
    int x = 0;
    while (x + 1 < count) {
        const int step = source_x[x + 1] - source_x[x];
        if (step != 1 && step != -1) {
            ++x;
            continue;
        }
        int end = x + 2;
        // For columns 4, 5, 6, 9 from x = 0, the step is 1 and the scan ends at 3, which gives a
        // run of three pixels.
        while (end < count && source_x[end] - source_x[end - 1] == step) {
            ++end;
        }
        if (end - x >= least_pixels) {
            runs.push_back(ColumnRun{x, end, source_x[x], step});
        }
        x = end;
    }
    return runs;
}

} // namespace korvane
