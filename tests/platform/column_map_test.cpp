/*
 * Tests FindColumnRuns and ColumnRun::within. FindColumnRuns splits a row's source columns into
 * runs of neighbouring pixels whose columns rise or fall by exactly one. Each run is a pixel range
 * [begin, end) with its first column and a step of +1 or -1, and runs shorter than least_pixels
 * are left out. ColumnRun::within is checked against every pixel of a rising and a falling run
 * over many column bounds.
 */
#include "platform/column_map.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

namespace korvane {

// Found by the test framework beside ColumnRun, to name a run in a failure.
void PrintTo(const ColumnRun& r, std::ostream* os) {
    *os << "[" << r.begin << ", " << r.end << ") from column " << r.first_column << " step "
        << r.step;
}

namespace {

// source_x gives each output pixel's source column; runs are the expected result, in pixel order.
struct RunCase {
    const char* what;
    std::vector<std::int32_t> source_x;
    int least_pixels;
    std::vector<ColumnRun> runs;
};

// For example, in {9, 8, 6, 5, 4, 2} with 3 as the least: 9, 8 is only two long, so the one run
// kept is pixels 2 to 4 (columns 6, 5, 4), from column 6 with step -1.
const RunCase RunCases[] = {
    {"rising over the whole row", {0, 1, 2, 3, 4, 5}, 2, {{0, 6, 0, 1}}},
    {"falling over the whole row (turned)", {5, 4, 3, 2, 1, 0}, 2, {{0, 6, 5, -1}}},
    {"a column skipped splits the run", {0, 1, 2, 3, 5, 6, 7}, 2, {{0, 4, 0, 1}, {4, 7, 5, 1}}},
    {"a column repeated splits the run", {3, 3, 4, 5, 5, 6}, 2, {{1, 4, 3, 1}, {4, 6, 5, 1}}},
    {"runs shorter than asked for are left out", {9, 8, 6, 5, 4, 2}, 3, {{2, 5, 6, -1}}},
    {"no two columns follow one another", {0, 2, 4, 6}, 2, {}},
    {"a single column", {7}, 2, {}},
};

class FindColumnRunsOf : public ::testing::TestWithParam<RunCase> {};

TEST_P(FindColumnRunsOf, FindsEachRunOfConsecutiveColumns) {
    const RunCase& c = GetParam();
    EXPECT_EQ(FindColumnRuns(c.source_x, c.least_pixels), c.runs) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, FindColumnRunsOf, ::testing::ValuesIn(RunCases));

// The part of a run within bounds, against the run's pixels tried one by one.
TEST(ColumnRun, WithinKeepsExactlyThePixelsWhoseColumnsLieInside) {
    // Both runs cover pixels 3 to 12: one over columns 20 to 29, one over 29 down to 20.
    for (const ColumnRun run : {ColumnRun{3, 13, 20, 1}, ColumnRun{3, 13, 29, -1}}) {
        for (int lowest = 15; lowest <= 32; ++lowest) {
            // Starting highest at lowest - 1 includes empty bounds. Lowest runs from 15, under
            // every column, to 32, past 29.
            for (int highest = lowest - 1; highest <= 32; ++highest) {
                const ColumnRun part = run.within(lowest, highest);
                std::vector<int> expected;
                for (int x = run.begin; x < run.end; ++x) {
                    if (run.columnAt(x) >= lowest && run.columnAt(x) <= highest) {
                        expected.push_back(x);
                    }
                }
                std::vector<int> kept;
                for (int x = part.begin; x < part.end; ++x) {
                    kept.push_back(x);
                    // The part maps each pixel it keeps to the same column as the whole run does.
                    EXPECT_EQ(part.columnAt(x), run.columnAt(x));
                }
                EXPECT_EQ(kept, expected)
                    << "step " << run.step << ", columns " << lowest << " to " << highest;
            }
        }
    }
}

} // namespace
} // namespace korvane
