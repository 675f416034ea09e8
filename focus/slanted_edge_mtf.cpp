#include "focus/slanted_edge_mtf.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <span>
#include <utility>

namespace korvane {

namespace {

constexpr int oversampling = 4;
constexpr double bin_width_pixels = 1.0 / oversampling;
constexpr int min_region_side_pixels = 20;
constexpr int max_spread_half_width_pixels = 64;
// Lines crossing more than once, or the other way, above this share mean a second edge.
constexpr double max_stray_line_share = 0.2;
// At least this share of the lines must cross the edge once.
constexpr double min_edge_line_share = 0.25;
// The edge may wander about its line by this much even without noise (a lens's distortion).
constexpr double straightness_allowance_pixels = 0.3;

using Histogram = std::array<long, 256>;

// Counts into two tables in turn, so that a run of equal values (a flat side) does not wait on
// one counter's previous increment.
class PairedHistogram {
  public:
    void add(int index, int value) { ++halves_[static_cast<std::size_t>(index & 1)][value]; }
    Histogram merged() const {
        Histogram sum{};
        for (std::size_t v = 0; v < sum.size(); ++v) {
            sum[v] = halves_[0][v] + halves_[1][v];
        }
        return sum;
    }

  private:
    std::array<Histogram, 2> halves_{};
};

// The region turned so that the edge crosses every line: lines are the rows for a near-vertical
// edge and the columns for a near-horizontal one. Pixel u of a line covers u - 0.5 to u + 0.5.
struct Lines {
    std::vector<std::uint8_t> values; // one line after the other
    int count = 0;
    int length = 0;
    Histogram histogram{};

    const std::uint8_t* line(int l) const {
        return values.data() + static_cast<std::ptrdiff_t>(l) * length;
    }
    long pixels() const { return static_cast<long>(count) * length; }
};

// Reads the region row by row into one buffer and counts its values.
Lines readRows(const EdgeRegion& region) {
    Lines rows;
    rows.count = region.height;
    rows.length = region.width;
    rows.values.resize(static_cast<std::size_t>(rows.pixels()));
    PairedHistogram histogram;
    for (int y = 0; y < region.height; ++y) {
        const std::uint8_t* source = region.first + y * region.row_stride_bytes;
        std::uint8_t* row = rows.values.data() + static_cast<std::ptrdiff_t>(y) * rows.length;
        for (int x = 0; x < region.width; ++x) {
            row[x] = source[static_cast<std::ptrdiff_t>(x) * region.pixel_step_bytes];
            histogram.add(x, row[x]);
        }
    }
    rows.histogram = histogram.merged();
    return rows;
}

// With every pixel called dark or light by the middle level, more neighbours differ along the
// rows than down the columns when the edge runs down the columns. Noise seldom moves a pixel
// across the middle, where a sum of differences would be swamped by it. Every fourth row (and
// pair of rows) is plenty to tell.
EdgeOrientation orientationOf(const Lines& rows, int middle_level) {
    long along_rows = 0;
    long down_columns = 0;
    for (int y = 0; y + 1 < rows.count; y += 4) {
        const std::uint8_t* row = rows.line(y);
        const std::uint8_t* below = rows.line(y + 1);
        for (int x = 0; x + 1 < rows.length; ++x) {
            along_rows += (row[x] > middle_level) != (row[x + 1] > middle_level);
        }
        for (int x = 0; x < rows.length; ++x) {
            down_columns += (row[x] > middle_level) != (below[x] > middle_level);
        }
    }
    return along_rows >= down_columns ? EdgeOrientation::NearVertical
                                      : EdgeOrientation::NearHorizontal;
}

// The columns as lines, for a near-horizontal edge.
Lines columnsOf(const Lines& rows) {
    Lines columns;
    columns.count = rows.length;
    columns.length = rows.count;
    columns.histogram = rows.histogram;
    columns.values.resize(rows.values.size());
    for (int y = 0; y < rows.count; ++y) {
        const std::uint8_t* row = rows.line(y);
        for (int x = 0; x < rows.length; ++x) {
            columns.values[static_cast<std::size_t>(x) * columns.length + y] = row[x];
        }
    }
    return columns;
}

int percentileOf(const Histogram& histogram, long total, double share) {
    const long wanted = std::max(1L, static_cast<long>(std::ceil(share * total)));
    long seen = 0;
    for (std::size_t v = 0; v < histogram.size(); ++v) {
        seen += histogram[v];
        if (seen >= wanted) {
            return static_cast<int>(v);
        }
    }
    return static_cast<int>(histogram.size()) - 1;
}

// The pixel noise before the edge is found: neighbouring lines see nearly the same thing except
// right at the edge, so the median difference between them is noise (every other pair of lines
// is plenty for a median). The median absolute
// difference of two normal samples is 0.954 standard deviations of one.
double roughNoiseLevels(const Lines& lines) {
    PairedHistogram differences;
    long total = 0;
    for (int l = 0; l + 1 < lines.count; l += 2, total += lines.length) {
        const std::uint8_t* a = lines.line(l);
        const std::uint8_t* b = lines.line(l + 1);
        for (int u = 0; u < lines.length; ++u) {
            differences.add(u, std::abs(a[u] - b[u]));
        }
    }
    return percentileOf(differences.merged(), total, 0.5) / 0.954;
}

struct LineCrossing {
    int transitions = 0;
    int direction = 0;     // of the first: +1 dark to light along the line, -1 light to dark
    double position = 0.0; // where the first passes the middle level
    int ramp_pixels = 0;   // its pixels between 10 % and 90 % of the way
};

// The levels a line's passage across the edge is judged by, from the region's dark and light.
// A passage runs from the lower to the upper 30 % (a hysteresis, so noise at one level does not
// count as a passage); its place is where it passes the middle, its ramp the pixels between 10 %
// and 90 % of the way.
struct CrossingLevels {
    double middle = 0.0;
    double ramp_low = 0.0;
    double ramp_high = 0.0;
    std::array<std::int8_t, 256> side{}; // -1 low, +1 high, 0 between

    CrossingLevels(double dark, double light) {
        const double span = light - dark;
        middle = dark + 0.5 * span;
        ramp_low = dark + 0.1 * span;
        ramp_high = dark + 0.9 * span;
        for (int v = 0; v < 256; ++v) {
            side[static_cast<std::size_t>(v)] = v <= dark + 0.3 * span   ? -1
                                                : v >= dark + 0.7 * span ? 1
                                                                         : 0;
        }
    }
};

LineCrossing crossingOf(const std::uint8_t* line, int length, const CrossingLevels& levels) {
    LineCrossing crossing;
    int state = 0;
    int last_settled = 0;
    for (int u = 0; u < length; ++u) {
        const int side = levels.side[line[u]];
        if (side == state) {
            last_settled = u;
            continue;
        }
        if (side == 0) {
            continue;
        }
        if (state != 0 && ++crossing.transitions == 1) {
            int i = last_settled;
            while (i + 1 < u && (line[i + 1] - levels.middle) * side < 0) {
                ++i;
            }
            crossing.direction = side;
            crossing.position = i + (levels.middle - line[i]) / (line[i + 1] - line[i]);
            const auto on_ramp = [&](int k) {
                return line[k] > levels.ramp_low && line[k] < levels.ramp_high;
            };
            for (int k = i; k >= 0 && on_ramp(k); --k) {
                ++crossing.ramp_pixels;
            }
            for (int k = i + 1; k < length && on_ramp(k); ++k) {
                ++crossing.ramp_pixels;
            }
        }
        state = side;
        last_settled = u;
    }
    return crossing;
}

// The edge's position along the lines: offset + slope * line.
struct EdgeLine {
    double offset = 0.0;
    double slope = 0.0;
    double rms_pixels = 0.0;

    double at(int line) const { return offset + slope * line; }
};

// A least-squares straight line through the lines' edge positions; NaN marks a line left out.
std::optional<EdgeLine> fitEdgeLine(std::span<const double> positions) {
    double n = 0.0;
    double sum_l = 0.0;
    double sum_p = 0.0;
    for (std::size_t l = 0; l < positions.size(); ++l) {
        if (!std::isnan(positions[l])) {
            n += 1.0;
            sum_l += static_cast<double>(l);
            sum_p += positions[l];
        }
    }
    if (n < 3.0) {
        return std::nullopt;
    }
    const double mean_l = sum_l / n;
    const double mean_p = sum_p / n;
    double sxx = 0.0;
    double sxy = 0.0;
    for (std::size_t l = 0; l < positions.size(); ++l) {
        if (!std::isnan(positions[l])) {
            const double dl = static_cast<double>(l) - mean_l;
            sxx += dl * dl;
            sxy += dl * (positions[l] - mean_p);
        }
    }
    EdgeLine edge;
    edge.slope = sxy / sxx;
    edge.offset = mean_p - edge.slope * mean_l;
    double squares = 0.0;
    for (std::size_t l = 0; l < positions.size(); ++l) {
        if (!std::isnan(positions[l])) {
            const double r = positions[l] - edge.at(static_cast<int>(l));
            squares += r * r;
        }
    }
    edge.rms_pixels = std::sqrt(squares / n);
    return edge;
}

struct FlatSides {
    double dark_levels = 0.0;
    double light_levels = 0.0;
    double noise_levels = 0.0;
    bool both_seen = false;
};

// The levels and noise of the pixels farther than margin_pixels (across the edge) from it. The
// noise comes from differences between neighbouring lines, so a slow shading does not count.
FlatSides flatSidesOf(const Lines& lines, const EdgeLine& edge, int direction,
                      double margin_along_line_pixels) {
    // Per line: pixels up to `before` lie on the first side, from `after` on the second.
    const auto before = [&](int l) {
        return static_cast<int>(std::ceil(edge.at(l) - margin_along_line_pixels)) - 1;
    };
    const auto after = [&](int l) {
        return static_cast<int>(std::floor(edge.at(l) + margin_along_line_pixels)) + 1;
    };
    std::array<double, 2> sums{};
    std::array<long, 2> counts{};
    double squares = 0.0;
    long pairs = 0;
    for (int l = 0; l < lines.count; ++l) {
        const std::uint8_t* line = lines.line(l);
        const int first_end = std::clamp(before(l) + 1, 0, lines.length);
        const int second_begin = std::clamp(after(l), 0, lines.length);
        long first_sum = 0;
        for (int u = 0; u < first_end; ++u) {
            first_sum += line[u];
        }
        long second_sum = 0;
        for (int u = second_begin; u < lines.length; ++u) {
            second_sum += line[u];
        }
        sums[0] += static_cast<double>(first_sum);
        sums[1] += static_cast<double>(second_sum);
        counts[0] += first_end;
        counts[1] += lines.length - second_begin;
        if (l + 1 < lines.count) {
            const std::uint8_t* next = lines.line(l + 1);
            const int pair_first_end =
                std::clamp(std::min(before(l), before(l + 1)) + 1, 0, lines.length);
            const int pair_second_begin =
                std::clamp(std::max(after(l), after(l + 1)), 0, lines.length);
            long line_squares = 0;
            for (int u = 0; u < pair_first_end; ++u) {
                const int d = line[u] - next[u];
                line_squares += d * d;
            }
            for (int u = pair_second_begin; u < lines.length; ++u) {
                const int d = line[u] - next[u];
                line_squares += d * d;
            }
            squares += static_cast<double>(line_squares);
            pairs += pair_first_end + (lines.length - pair_second_begin);
        }
    }
    FlatSides sides;
    sides.both_seen = counts[0] > 0 && counts[1] > 0;
    if (!sides.both_seen) {
        return sides;
    }
    const double first_mean = sums[0] / static_cast<double>(counts[0]);
    const double second_mean = sums[1] / static_cast<double>(counts[1]);
    sides.dark_levels = direction > 0 ? first_mean : second_mean;
    sides.light_levels = direction > 0 ? second_mean : first_mean;
    sides.noise_levels = pairs > 0 ? std::sqrt(squares / (2.0 * static_cast<double>(pairs))) : 0.0;
    return sides;
}

// The edge's place on one line, where a sharp step of the same area would stand: the count of
// pixels' worth not yet risen in a window that holds the whole edge. Exact for any edge
// symmetric about its place, whatever its sub-pixel phase.
double placeByArea(const std::uint8_t* line, int first, int last, const FlatSides& sides,
                   int direction) {
    long sum = 0;
    for (int u = first; u <= last; ++u) {
        sum += line[u];
    }
    const double n = last - first + 1;
    const double contrast = sides.light_levels - sides.dark_levels;
    const double risen = (static_cast<double>(sum) - n * sides.dark_levels) / contrast;
    const double not_yet = direction > 0 ? n - risen : risen;
    return first - 0.5 + not_yet;
}

double sinc(double x) {
    if (x == 0.0) {
        return 1.0;
    }
    const double a = std::numbers::pi * x;
    return std::sin(a) / a;
}

// Flat over the middle half, a cosine taper over the outer quarters: it quiets the noise in the
// tails without narrowing a wide line spread, which a Hamming window would (and so raise the MTF
// of a blurred edge by several per cent).
double taperedWindow(double x) {
    const double a = std::abs(x);
    if (a <= 0.5) {
        return 1.0;
    }
    if (a >= 1.0) {
        return 0.0;
    }
    return 0.5 * (1.0 + std::cos(std::numbers::pi * (a - 0.5) / 0.5));
}

// The modulations of the windowed line spread at the points' frequencies, relative to its
// zero-frequency sum, by Goertzel's recurrence (one multiply per bin), four frequencies side by
// side so that their independent chains overlap. The central difference over two bins answers
// sinc(2 f bin) to a true derivative and the averaging within a bin answers sinc(f bin): both
// are divided out.
void fillModulations(std::span<const double> line_spread, double zero_frequency_sum,
                     std::span<MtfPoint> points) {
    constexpr std::size_t lanes = 4;
    for (std::size_t first = 0; first < points.size(); first += lanes) {
        const std::size_t used = std::min(lanes, points.size() - first);
        std::array<double, lanes> coefficient{};
        for (std::size_t j = 0; j < used; ++j) {
            coefficient[j] =
                2.0 * std::cos(2.0 * std::numbers::pi *
                               points[first + j].frequency_cycles_per_pixel * bin_width_pixels);
        }
        std::array<double, lanes> last{};
        std::array<double, lanes> before_last{};
        for (const double value : line_spread) {
            for (std::size_t j = 0; j < lanes; ++j) {
                const double next = value + coefficient[j] * last[j] - before_last[j];
                before_last[j] = last[j];
                last[j] = next;
            }
        }
        for (std::size_t j = 0; j < used; ++j) {
            MtfPoint& point = points[first + j];
            const double power = last[j] * last[j] + before_last[j] * before_last[j] -
                                 coefficient[j] * last[j] * before_last[j];
            const double f = point.frequency_cycles_per_pixel;
            const double response = sinc(2.0 * bin_width_pixels * f) * sinc(bin_width_pixels * f);
            point.modulation = std::sqrt(std::max(0.0, power)) / zero_frequency_sum / response;
        }
    }
}

// The 4x oversampled edge spread over -half_width..half_width pixels across the edge, rising from
// dark to light whatever the edge's direction; a bin no pixel fell into is interpolated.
std::vector<double> edgeSpreadOf(const Lines& lines, std::span<const double> edge_lines,
                                 const EdgeLine& edge, double cos_angle, int half_width_pixels,
                                 int direction) {
    const int bins = 2 * half_width_pixels * oversampling;
    std::vector<double> sums(static_cast<std::size_t>(bins), 0.0);
    std::vector<int> counts(static_cast<std::size_t>(bins), 0);
    const double reach_along_line = half_width_pixels / cos_angle;
    for (int l = 0; l < lines.count; ++l) {
        if (std::isnan(edge_lines[static_cast<std::size_t>(l)])) {
            continue;
        }
        const std::uint8_t* line = lines.line(l);
        const double centre = edge.at(l);
        const int first = std::max(0, static_cast<int>(std::ceil(centre - reach_along_line)));
        const int last =
            std::min(lines.length - 1, static_cast<int>(std::floor(centre + reach_along_line)));
        // The distance from the spread's start in bins, one pixel along the line at a time.
        double bin_position = ((first - centre) * cos_angle + half_width_pixels) * oversampling;
        const double bin_step = cos_angle * oversampling;
        for (int u = first; u <= last; ++u, bin_position += bin_step) {
            const int k = static_cast<int>(bin_position);
            if (k >= 0 && k < bins) {
                sums[static_cast<std::size_t>(k)] += line[u];
                ++counts[static_cast<std::size_t>(k)];
            }
        }
    }
    std::vector<double> spread(static_cast<std::size_t>(bins), 0.0);
    int previous = -1;
    for (int k = 0; k < bins; ++k) {
        const auto i = static_cast<std::size_t>(k);
        if (counts[i] == 0) {
            continue;
        }
        spread[i] = direction * sums[i] / counts[i];
        for (int gap = previous + 1; gap < k; ++gap) {
            const double t = previous < 0 ? 1.0 : double(gap - previous) / (k - previous);
            const double from =
                previous < 0 ? spread[i] : spread[static_cast<std::size_t>(previous)];
            spread[static_cast<std::size_t>(gap)] = from + t * (spread[i] - from);
        }
        previous = k;
    }
    for (int gap = previous + 1; gap < bins && previous >= 0; ++gap) {
        spread[static_cast<std::size_t>(gap)] = spread[static_cast<std::size_t>(previous)];
    }
    return spread;
}

// The line spread, the central difference of the edge spread, windowed about its centroid. Its
// bins outside the window are dropped.
std::vector<double> windowedLineSpread(const std::vector<double>& edge_spread) {
    const int bins = static_cast<int>(edge_spread.size());
    std::vector<double> line_spread(edge_spread.size(), 0.0);
    for (int k = 1; k + 1 < bins; ++k) {
        line_spread[static_cast<std::size_t>(k)] =
            0.5 * (edge_spread[static_cast<std::size_t>(k + 1)] -
                   edge_spread[static_cast<std::size_t>(k - 1)]);
    }
    // The centroid, first within a window about the middle so that the noise in the tails does
    // not pull it.
    const double middle = 0.5 * (bins - 1);
    double weight = 0.0;
    double moment = 0.0;
    for (int k = 0; k < bins; ++k) {
        const double v =
            line_spread[static_cast<std::size_t>(k)] * taperedWindow((k - middle) / middle);
        weight += v;
        moment += v * k;
    }
    const double centre = weight > 0.0 ? std::clamp(moment / weight, 1.0, bins - 2.0) : middle;
    const double reach = std::min(centre, bins - 1 - centre);
    const int first = static_cast<int>(std::ceil(centre - reach));
    const int last = static_cast<int>(std::floor(centre + reach));
    std::vector<double> windowed;
    windowed.reserve(static_cast<std::size_t>(last - first + 1));
    for (int k = first; k <= last; ++k) {
        windowed.push_back(line_spread[static_cast<std::size_t>(k)] *
                           taperedWindow((k - centre) / reach));
    }
    return windowed;
}

// The curve from 0 to Nyquist, the probes and the MTF50, from the windowed line spread.
void fillSpectrum(EdgeMtf& result, std::span<const double> line_spread, double zero_frequency_sum,
                  const EdgeMtfSettings& settings) {
    constexpr double nyquist_cycles_per_pixel = 0.5;
    const double step = std::clamp(settings.curve_step_cycles_per_pixel, 0.001, 0.5);
    const int steps = static_cast<int>(std::floor(nyquist_cycles_per_pixel / step + 1e-9));
    result.curve.reserve(static_cast<std::size_t>(steps) + 2);
    for (int i = 0; i <= steps; ++i) {
        result.curve.push_back({i * step, 0.0});
    }
    if (result.curve.back().frequency_cycles_per_pixel < nyquist_cycles_per_pixel - 1e-9) {
        result.curve.push_back({nyquist_cycles_per_pixel, 0.0});
    }
    fillModulations(line_spread, zero_frequency_sum, result.curve);
    for (std::size_t i = 0; i < result.probes.size(); ++i) {
        result.probes[i].frequency_cycles_per_pixel =
            settings.probe_frequencies_cycles_per_pixel[i];
    }
    fillModulations(line_spread, zero_frequency_sum, result.probes);
    for (std::size_t i = 1; i < result.curve.size(); ++i) {
        if (result.curve[i].modulation < 0.5) {
            // Narrowed on the spectrum itself rather than read off the sampled curve: three
            // frequencies inside the bracket at a time, a quarter of it left each round.
            double above = result.curve[i - 1].frequency_cycles_per_pixel;
            double below = result.curve[i].frequency_cycles_per_pixel;
            for (int round = 0; round < 8; ++round) {
                std::array<MtfPoint, 3> inside;
                for (std::size_t k = 0; k < inside.size(); ++k) {
                    inside[k].frequency_cycles_per_pixel =
                        above + (below - above) * static_cast<double>(k + 1) / 4.0;
                }
                fillModulations(line_spread, zero_frequency_sum, inside);
                std::size_t first_below = 0;
                while (first_below < inside.size() && inside[first_below].modulation >= 0.5) {
                    ++first_below;
                }
                if (first_below > 0) {
                    above = inside[first_below - 1].frequency_cycles_per_pixel;
                }
                if (first_below < inside.size()) {
                    below = inside[first_below].frequency_cycles_per_pixel;
                }
            }
            result.mtf50_cycles_per_pixel = 0.5 * (below + above);
            break;
        }
    }
}

bool angleRefused(double angle_degrees, const EdgeMtfSettings& settings, EdgeMtfVerdict& verdict) {
    if (std::abs(angle_degrees) < settings.min_angle_degrees) {
        verdict = EdgeMtfVerdict::AngleTooSmall;
        return true;
    }
    if (std::abs(angle_degrees) > settings.max_angle_degrees) {
        verdict = EdgeMtfVerdict::AngleTooLarge;
        return true;
    }
    return false;
}

double degreesOf(double slope) {
    return std::atan(slope) * 180.0 / std::numbers::pi;
}

} // namespace

EdgeMtf MeasureSlantedEdgeMtf(const EdgeRegion& region, const EdgeMtfSettings& settings) {
    EdgeMtf result;
    const auto refuse = [&result](EdgeMtfVerdict verdict) {
        result.verdict = verdict;
        return result;
    };
    if (region.first == nullptr || region.width < min_region_side_pixels ||
        region.height < min_region_side_pixels) {
        return refuse(EdgeMtfVerdict::RegionTooSmall);
    }

    // The levels, the orientation, the noise and the clipping, before the edge is known.
    Lines rows = readRows(region);
    const long total = rows.pixels();
    const int dark_guess = percentileOf(rows.histogram, total, 0.05);
    const int light_guess = percentileOf(rows.histogram, total, 0.95);
    result.orientation = orientationOf(rows, (dark_guess + light_guess) / 2);
    const Lines lines =
        result.orientation == EdgeOrientation::NearVertical ? std::move(rows) : columnsOf(rows);
    result.quality.clipped_share =
        static_cast<double>(lines.histogram[0] + lines.histogram[255]) / static_cast<double>(total);
    result.quality.contrast_levels = light_guess - dark_guess;
    result.quality.noise_levels = roughNoiseLevels(lines);
    if (result.quality.contrast_levels <= 4.0 * result.quality.noise_levels + 2.0) {
        return refuse(EdgeMtfVerdict::NoEdge);
    }
    if (result.quality.clipped_share > settings.max_clipped_share) {
        return refuse(EdgeMtfVerdict::Clipped);
    }
    if (result.quality.contrast_levels <
        settings.min_contrast_to_noise * result.quality.noise_levels) {
        return refuse(EdgeMtfVerdict::TooNoisy);
    }

    // Each line's crossing of the middle level, and the edge's direction from most lines.
    const CrossingLevels levels(dark_guess, light_guess);
    std::vector<LineCrossing> crossings(static_cast<std::size_t>(lines.count));
    int rising = 0;
    int falling = 0;
    int many = 0;
    for (int l = 0; l < lines.count; ++l) {
        const LineCrossing c = crossingOf(lines.line(l), lines.length, levels);
        crossings[static_cast<std::size_t>(l)] = c;
        if (c.transitions > 1) {
            ++many;
        } else if (c.transitions == 1) {
            (c.direction > 0 ? rising : falling) += 1;
        }
    }
    const int direction = rising >= falling ? 1 : -1;
    const int against = std::min(rising, falling);
    if (many + against > max_stray_line_share * lines.count) {
        return refuse(EdgeMtfVerdict::TwoEdges);
    }
    std::vector<double> positions(static_cast<std::size_t>(lines.count), std::nan(""));
    double ramp_sum = 0.0;
    int edge_lines = 0;
    for (int l = 0; l < lines.count; ++l) {
        const LineCrossing& c = crossings[static_cast<std::size_t>(l)];
        if (c.transitions == 1 && c.direction == direction) {
            positions[static_cast<std::size_t>(l)] = c.position;
            ramp_sum += c.ramp_pixels;
            ++edge_lines;
        }
    }
    if (edge_lines < std::max(3.0, min_edge_line_share * lines.count)) {
        return refuse(EdgeMtfVerdict::NoEdge);
    }
    const std::optional<EdgeLine> rough_edge = fitEdgeLine(positions);
    if (!rough_edge) {
        return refuse(EdgeMtfVerdict::NoEdge);
    }
    result.angle_degrees = degreesOf(rough_edge->slope);
    if (angleRefused(result.angle_degrees, settings, result.verdict)) {
        return result;
    }

    // How far the edge spreads, and how much of that the region holds on either side.
    const double cos_angle = 1.0 / std::sqrt(1.0 + rough_edge->slope * rough_edge->slope);
    const double ramp_along_line_pixels = std::max(1.0, ramp_sum / edge_lines);
    const double ramp_pixels = ramp_along_line_pixels * cos_angle;
    double room_along_line_pixels = lines.length;
    for (int l = 0; l < lines.count; ++l) {
        if (!std::isnan(positions[static_cast<std::size_t>(l)])) {
            const double e = rough_edge->at(l);
            room_along_line_pixels = std::min({room_along_line_pixels, e, lines.length - 1 - e});
        }
    }
    const int spread_half_width_pixels = std::min(
        {static_cast<int>(std::ceil(3.0 * ramp_pixels + 8.0)), max_spread_half_width_pixels,
         static_cast<int>(std::floor(room_along_line_pixels * cos_angle))});
    if (spread_half_width_pixels < std::ceil(1.5 * ramp_pixels + 4.0)) {
        return refuse(EdgeMtfVerdict::TooCloseToBorder);
    }

    // The flat sides' levels and noise, away from the edge's spread.
    const FlatSides sides =
        flatSidesOf(lines, *rough_edge, direction, (2.0 * ramp_pixels + 2.0) / cos_angle);
    if (!sides.both_seen) {
        return refuse(EdgeMtfVerdict::TooCloseToBorder);
    }
    const double contrast_levels = sides.light_levels - sides.dark_levels;
    result.quality.contrast_levels = contrast_levels;
    result.quality.noise_levels = sides.noise_levels;
    if (contrast_levels < settings.min_contrast_levels) {
        return refuse(EdgeMtfVerdict::TooLittleContrast);
    }
    if (contrast_levels < settings.min_contrast_to_noise * sides.noise_levels) {
        return refuse(EdgeMtfVerdict::TooNoisy);
    }

    // Each line's edge placed again by its area, in a window about the rough line.
    const int window_half_width = static_cast<int>(std::ceil(1.5 * ramp_along_line_pixels + 3.0));
    for (int l = 0; l < lines.count; ++l) {
        double& position = positions[static_cast<std::size_t>(l)];
        if (std::isnan(position)) {
            continue;
        }
        const int centre = static_cast<int>(std::lround(rough_edge->at(l)));
        const int first = centre - window_half_width;
        const int last = centre + window_half_width;
        position = first >= 0 && last < lines.length
                       ? placeByArea(lines.line(l), first, last, sides, direction)
                       : std::nan("");
    }
    const std::optional<EdgeLine> edge = fitEdgeLine(positions);
    if (!edge) {
        return refuse(EdgeMtfVerdict::TooCloseToBorder);
    }
    result.angle_degrees = degreesOf(edge->slope);
    result.quality.edge_scatter_pixels = edge->rms_pixels;
    const double noise_scatter_pixels =
        std::sqrt(2.0 * window_half_width + 1.0) * sides.noise_levels / contrast_levels;
    if (edge->rms_pixels > std::max(straightness_allowance_pixels, 3.0 * noise_scatter_pixels)) {
        return refuse(EdgeMtfVerdict::NotStraight);
    }
    if (angleRefused(result.angle_degrees, settings, result.verdict)) {
        return result;
    }

    // Edge spread, line spread, spectrum.
    const double edge_cos_angle = 1.0 / std::sqrt(1.0 + edge->slope * edge->slope);
    const std::vector<double> line_spread = windowedLineSpread(
        edgeSpreadOf(lines, positions, *edge, edge_cos_angle, spread_half_width_pixels, direction));
    double zero_frequency_sum = 0.0;
    for (const double v : line_spread) {
        zero_frequency_sum += v;
    }
    if (!(zero_frequency_sum > 0.0)) {
        return refuse(EdgeMtfVerdict::NoEdge);
    }
    fillSpectrum(result, line_spread, zero_frequency_sum, settings);
    result.verdict = EdgeMtfVerdict::Measured;
    return result;
}

const char* EdgeMtfVerdictText(EdgeMtfVerdict verdict) {
    switch (verdict) {
    case EdgeMtfVerdict::Measured:
        return "measured";
    case EdgeMtfVerdict::RegionTooSmall:
        return "the region is too small";
    case EdgeMtfVerdict::NoEdge:
        return "no edge in the region";
    case EdgeMtfVerdict::Clipped:
        return "the edge is clipped at black or white";
    case EdgeMtfVerdict::TooNoisy:
        return "the edge is too noisy for its contrast";
    case EdgeMtfVerdict::TwoEdges:
        return "more than one edge in the region";
    case EdgeMtfVerdict::TooLittleContrast:
        return "too little contrast across the edge";
    case EdgeMtfVerdict::AngleTooSmall:
        return "the edge is too close to the pixel grid";
    case EdgeMtfVerdict::AngleTooLarge:
        return "the edge is too close to 45 degrees";
    case EdgeMtfVerdict::TooCloseToBorder:
        return "the edge is too close to the region's border";
    case EdgeMtfVerdict::NotStraight:
        return "the edge is not straight";
    }
    return "unknown";
}

std::optional<double> LensImageLinePairsPerMm(double frequency_cycles_per_pixel,
                                              double pixel_pitch_um, double magnification) {
    if (!(pixel_pitch_um > 0.0) || !(magnification > 0.0) || !std::isfinite(pixel_pitch_um) ||
        !std::isfinite(magnification)) {
        return std::nullopt;
    }
    const double sensor_cycles_per_mm = frequency_cycles_per_pixel / (pixel_pitch_um / 1000.0);
    return sensor_cycles_per_mm * magnification;
}

} // namespace korvane
