/*
 * Turns engraved distance labels into millimetres and maps target locations (counts) to apparent
 * distances with the collimator lens fitted. The constructor gathers ties from the infinity
 * reference and the collimator presets of one scale, keeps only the first tie at each count, and
 * sorts them by count. distanceMm then interpolates the reciprocal distance linearly between the
 * neighbouring pair of ties. Fewer than two ties leave the object unusable.
 */
#include "focus/collimator_distances.h"

#include "common/text_trim.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace korvane {

namespace {

constexpr double MmPerInch = 25.4;
// Beyond 1000 km, what is left of the interpolation's rounding: infinity.
constexpr double FarthestPerMm = 1e-9;

// A whole non-negative number filling `text`; none for anything else.
std::optional<int> wholeNumber(std::string_view text) {
    int value = 0;
    const auto [rest, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed, so "5x" or an empty label gives none.
    if (text.empty() || failure != std::errc{} || rest != text.data() + text.size() || value < 0) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> metresMm(std::string_view text) {
    double metres = 0.0;
    const auto [rest, failure] = std::from_chars(text.data(), text.data() + text.size(), metres);
    if (text.empty() || failure != std::errc{} || rest != text.data() + text.size() ||
        !(metres > 0.0)) {
        return std::nullopt;
    }
    return metres * 1000.0;
}

std::optional<double> feetMm(std::string_view text) {
    const std::size_t foot = text.find('\'');
    if (foot == std::string_view::npos) {
        return std::nullopt;
    }
    const auto feet = wholeNumber(text.substr(0, foot));
    std::string inch_text = Trimmed(text.substr(foot + 1), " \t");
    if (!inch_text.empty() && inch_text.back() == '"') {
        inch_text.pop_back();
    }
    const auto inches = inch_text.empty() ? std::optional<int>(0) : wholeNumber(inch_text);
    // Twelve or more inches and a zero distance are refused; "2'4\"" gives (2 * 12 + 4) * 25.4 =
    // 711.2 mm.
    if (!feet || !inches || *inches >= 12 || (*feet == 0 && *inches == 0)) {
        return std::nullopt;
    }
    return (*feet * 12 + *inches) * MmPerInch;
}

} // namespace

std::optional<double> EngravedDistanceMm(std::string_view label, int scale) {
    const std::string text = Trimmed(label, " \t");
    if (text == "INF" || text == "inf" || text == "Inf" || text == "∞") {
        return std::numeric_limits<double>::infinity();
    }
    return scale == 0 ? metresMm(text) : feetMm(text);
}

CollimatorDistances::CollimatorDistances(const AfstandTabel& table, int scale,
                                         int infinity_counts) {
    // The first tie at a count wins. The infinity reference goes in first, so it outranks a preset
    // calibrated at the same count; this also keeps every pair's count difference nonzero.
    const auto tie = [this](int counts, double per_mm) {
        const bool taken = std::any_of(ties_.begin(), ties_.end(),
                                       [counts](const Tie& t) { return t.counts == counts; });
        if (!taken) {
            ties_.push_back({counts, per_mm});
        }
    };
    if (infinity_counts > 0) {
        tie(infinity_counts, 0.0);
    }
    if (scale == 0 || scale == 1) {
        for (int bank = 0; bank < PresetBanks; ++bank) {
            for (int row = 1; row <= PresetRows; ++row) {
                const AfstandRecord& entry = table[row][bank][scale];
                const auto distance_mm = EngravedDistanceMm(entry.Afstand, scale);
                // Only collimator presets with a position and a readable label are used. An "INF"
                // label gives 1 / infinity = 0 per mm, the same as the infinity reference.
                if (entry.CollimatorRequired == 1 && entry.Waarde != 0 && distance_mm) {
                    tie(entry.Waarde, 1.0 / *distance_mm);
                }
            }
        }
    }
    std::sort(ties_.begin(), ties_.end(),
              [](const Tie& a, const Tie& b) { return a.counts < b.counts; });
}

std::optional<double> CollimatorDistances::distanceMm(int counts) const {
    if (!usable()) {
        return std::nullopt;
    }
    auto upper = std::upper_bound(ties_.begin(), ties_.end(), counts,
                                  [](int c, const Tie& t) { return c < t.counts; });
    // The clamp picks the first two ties for counts below the first, and the last two for counts
    // above the last, so the outer lines are extended.
    upper = std::clamp(upper, ties_.begin() + 1, ties_.end() - 1);
    const Tie& a = *(upper - 1);
    const Tie& b = *upper;
    const double share = (counts - a.counts) / static_cast<double>(b.counts - a.counts);
    const double per_mm = a.per_mm + (b.per_mm - a.per_mm) * share;
    // With ties (100, 0) and (300, 0.001 per mm), 200 counts gives 0.0005 per mm, which is 2000
    // mm. At 100 counts, or past it where the line turns negative, the result is infinity.
    return per_mm > FarthestPerMm ? 1.0 / per_mm : std::numeric_limits<double>::infinity();
}

} // namespace korvane
