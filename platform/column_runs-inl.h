// A row's column map walked run by run for the row kernels: where source columns follow one
// another, whole vectors of pixels are loaded as they lie; between the runs every pixel is
// gathered. Included once per instruction set by the kernel files, after Highway's
// foreach_target.
#if defined(KORVANE_PLATFORM_COLUMN_RUNS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef KORVANE_PLATFORM_COLUMN_RUNS_INL_H_
#undef KORVANE_PLATFORM_COLUMN_RUNS_INL_H_
#else
#define KORVANE_PLATFORM_COLUMN_RUNS_INL_H_
#endif

#include "platform/column_map.h"
#include <hwy/highway.h>

#include <cstdint>
#include <type_traits>

HWY_BEFORE_NAMESPACE();
namespace korvane::HWY_NAMESPACE {

#if HWY_TARGET != HWY_SCALAR
// A whole vector of bytes in the opposite order, for a run whose columns fall: the blocks
// reversed, then the bytes within each (this Highway has no byte Reverse).
template <class V> V ReverseBytes(V v) {
    namespace hn = hwy::HWY_NAMESPACE;
    const hn::DFromV<V> d8;
    HWY_ALIGN static constexpr std::uint8_t within[16] = {15, 14, 13, 12, 11, 10, 9, 8,
                                                          7,  6,  5,  4,  3,  2,  1, 0};
    return hn::TableLookupBytes(hn::ReverseBlocks(d8, v), hn::LoadDup128(d8, within));
}
#endif

// Converts a run of at least `lanes` pixels in groups of `lanes`: groups(g, count, lowest_column,
// turned) converts `count` groups, the first the output pixels [g, g + lanes) from source
// columns lowest_column .. lowest_column + lanes - 1, each next one the `lanes` output pixels
// after, from the `lanes` columns below (turned: the run falls, and each group is reversed) or
// above. `turned` is std::true_type or std::false_type, so that each direction is a loop of its
// own. The last group overlaps the one before instead of leaving a tail. With `pair_aligned`, a
// group starts only at an even column (YUV pixels come in pairs); a pixel at either end that no
// group can start on is done by pixels(from, to).
template <class Groups, class Pixels>
void ConvertRun(const ColumnRun& run, int lanes, bool pair_aligned, Groups&& groups,
                Pixels&& pixels) {
    const bool turned = run.step < 0;
    const auto lowest = [&](int g) { return run.columnAt(turned ? g + lanes - 1 : g); };
    const auto misaligned = [&](int g) { return pair_aligned && (lowest(g) & 1) != 0; };
    const auto convert = [&](int g, int count) {
        if (turned) {
            groups(g, count, lowest(g), std::true_type());
        } else {
            groups(g, count, lowest(g), std::false_type());
        }
    };
    int g = run.begin;
    if (misaligned(g)) {
        pixels(g, g + 1);
        ++g;
    }
    const int whole = (run.end - g) / lanes;
    if (whole > 0) {
        convert(g, whole);
        g += whole * lanes;
    }
    if (g == run.end) {
        return;
    }
    int last = run.end - lanes;
    if (misaligned(last)) {
        --last;
    }
    if (last < run.begin) {
        pixels(g, run.end);
        return;
    }
    convert(last, 1);
    if (last + lanes < run.end) {
        pixels(last + lanes, run.end);
    }
}

// Converts a whole row: each run, cut to the columns a group may load ([lowest_column,
// highest_column]), that still holds a group goes to ConvertRun; the pixels between go to
// gap(from, to).
template <class Groups, class Pixels, class Gap>
void ConvertColumns(const ColumnMap& columns, int lanes, int lowest_column, int highest_column,
                    bool pair_aligned, Groups&& groups, Pixels&& pixels, Gap&& gap) {
    int x = 0;
    for (const ColumnRun& whole : columns.runs) {
        const ColumnRun run = whole.within(lowest_column, highest_column);
        if (run.length() < lanes) {
            continue;
        }
        if (run.begin > x) {
            gap(x, run.begin);
        }
        ConvertRun(run, lanes, pair_aligned, groups, pixels);
        x = run.end;
    }
    const int count = static_cast<int>(columns.source_x.size());
    if (x < count) {
        gap(x, count);
    }
}

} // namespace korvane::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#endif
