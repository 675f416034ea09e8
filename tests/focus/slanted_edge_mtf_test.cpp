/*
 * Tests the slanted-edge MTF measurement against synthetic edges whose true MTF is known in closed
 * form. Each test renders an `EdgeScene` with `RenderEdge`, measures it through
 * `MeasureSlantedEdgeMtf` on the region `RegionOf` gives, and compares the result with `TrueMtf`
 * and `TrueMtf50` for the same blur and slant. The parameterised suites cover accuracy over blur,
 * slant, orientation and noise; regions that must be refused with a stated verdict; one channel
 * read in place inside an interleaved frame; edges of either direction; caller-chosen curve
 * sampling and probes; and conversion to line pairs per millimetre.
 */
#include "focus/slanted_edge_mtf.h"

#include "tests/focus/synthetic_edge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

namespace korvane {
namespace {

using testing::EdgeScene;
using testing::RegionOf;
using testing::RenderEdge;
using testing::TrueMtf;
using testing::TrueMtf50;

// Near-vertical scenes are 100 wide and 200 tall, near-horizontal ones the transpose, so the
// region is longer along the edge's direction. The fixed seed makes the rendered noise repeat from
// run to run.
EdgeScene SceneFor(double sigma_pixels, double angle_degrees, EdgeOrientation orientation,
                   double noise_levels) {
    EdgeScene scene;
    scene.orientation = orientation;
    const bool vertical = orientation == EdgeOrientation::NearVertical;
    scene.width = vertical ? 100 : 200;
    scene.height = vertical ? 200 : 100;
    scene.angle_degrees = angle_degrees;
    scene.blur_sigma_pixels = sigma_pixels;
    scene.noise_levels = noise_levels;
    scene.seed = 17;
    return scene;
}

// Five fixed decimals, so a recorded MTF50 of 0.38 reads "0.38000" and every recorded value has
// the same form.
std::string Formatted(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.5f", value);
    return text;
}

// Blur, slant, orientation, noise.
using AccuracyCase = std::tuple<double, double, EdgeOrientation, double>;

class SlantedEdgeMtfAccuracy : public ::testing::TestWithParam<AccuracyCase> {};

TEST_P(SlantedEdgeMtfAccuracy, MeasuresTheKnownMtf) {
    // The binding order follows `AccuracyCase`: blur sigma in pixels, slant in degrees,
    // orientation, noise in levels.
    const auto [sigma, angle, orientation, noise] = GetParam();
    const EdgeScene scene = SceneFor(sigma, angle, orientation, noise);
    const auto picture = RenderEdge(scene);
    const EdgeMtf mtf = MeasureSlantedEdgeMtf(RegionOf(picture, scene));
    const double truth = TrueMtf50(sigma, angle);
    // Both properties are recorded before any assertion, so a refused measurement still leaves the
    // truth and the placeholder -1 in the test's record.
    RecordProperty("true_mtf50", Formatted(truth));
    RecordProperty("measured_mtf50", Formatted(mtf.mtf50_cycles_per_pixel.value_or(-1.0)));

    ASSERT_EQ(mtf.verdict, EdgeMtfVerdict::Measured) << EdgeMtfVerdictText(mtf.verdict);
    EXPECT_EQ(mtf.orientation, orientation);
    // The slant must come back within 0.03 degrees on a clean edge and 0.1 degrees with noise.
    EXPECT_NEAR(mtf.angle_degrees, angle, noise > 0.0 ? 0.1 : 0.03);
    ASSERT_TRUE(mtf.mtf50_cycles_per_pixel.has_value());
    // MTF50 is compared as a ratio, so the tolerance is a share: at a true 0.05 cycles per pixel a
    // 2% band is plus or minus 0.001.
    const double tolerance = noise > 0.0 ? 0.05 : 0.02;
    EXPECT_NEAR(*mtf.mtf50_cycles_per_pixel / truth, 1.0, tolerance)
        << "true " << truth << " measured " << *mtf.mtf50_cycles_per_pixel;

    // The whole curve, from 1 at zero to Nyquist, follows the truth. Where the truth is nearly
    // nil, the 8-bit rounding (and the noise) leave a floor of a percent or two (a few percent).
    ASSERT_EQ(mtf.curve.size(), 51u);
    // The curve is normalised so that zero frequency reads 1, and its last sample sits exactly at
    // Nyquist.
    EXPECT_NEAR(mtf.curve.front().modulation, 1.0, 1e-9);
    EXPECT_DOUBLE_EQ(mtf.curve.back().frequency_cycles_per_pixel, 0.5);
    // Tolerance of 0.01 where the truth is at least 0.1 and 0.02 below it, tripled with noise: a
    // true 0.05 on a noisy edge may read anywhere from -0.01 to 0.11.
    const auto tolerance_at = [noise](double truth) {
        const double clean = truth >= 0.1 ? 0.01 : 0.02;
        return noise > 0.0 ? 3.0 * clean : clean;
    };
    for (const MtfPoint& point : mtf.curve) {
        const double truth = TrueMtf(sigma, angle, point.frequency_cycles_per_pixel);
        EXPECT_NEAR(point.modulation, truth, tolerance_at(truth))
            << "at " << point.frequency_cycles_per_pixel << " cycles per pixel";
    }
    // Probe readings are held to the same truth-dependent tolerance as the curve's samples.
    for (const MtfPoint& probe : mtf.probes) {
        const double truth = TrueMtf(sigma, angle, probe.frequency_cycles_per_pixel);
        EXPECT_NEAR(probe.modulation, truth, tolerance_at(truth));
    }
    // With default settings the probes sit at an eighth and a quarter of a cycle per pixel, in
    // that order.
    EXPECT_DOUBLE_EQ(mtf.probes[0].frequency_cycles_per_pixel, 0.125);
    EXPECT_DOUBLE_EQ(mtf.probes[1].frequency_cycles_per_pixel, 0.25);

    // The contrast estimate must land within one level of light minus dark. The noise estimate
    // must land within 0.1 plus a tenth of the true noise: at noise 2 that is plus or minus 0.3.
    EXPECT_NEAR(mtf.quality.contrast_levels, scene.light_levels - scene.dark_levels, 1.0);
    EXPECT_NEAR(mtf.quality.noise_levels, noise, 0.1 + 0.1 * noise);
    // No pixel may count as clipped, and the scatter of the edge's points about the fitted line
    // must stay under 0.02 pixels clean and 0.2 pixels noisy.
    EXPECT_EQ(mtf.quality.clipped_share, 0.0);
    EXPECT_LT(mtf.quality.edge_scatter_pixels, noise > 0.0 ? 0.2 : 0.02);
}

// Builds a unique alphanumeric name from the four parameters. Sigma is rounded to tenths and the
// slant's sign is spelled out, so sigma 1.5 at -5 degrees, horizontal and noisy, becomes
// "Sigma15TenthsMinus5DegreesHorizontalNoisy". The 64 combinations all get distinct names.
std::string AccuracyCaseName(const ::testing::TestParamInfo<AccuracyCase>& info) {
    const auto [sigma, angle, orientation, noise] = info.param;
    std::string name =
        "Sigma" + std::to_string(static_cast<int>(std::lround(sigma * 10))) + "Tenths";
    name += angle < 0 ? "Minus" : "Plus";
    name += std::to_string(static_cast<int>(std::abs(angle))) + "Degrees";
    name += orientation == EdgeOrientation::NearVertical ? "Vertical" : "Horizontal";
    name += noise > 0.0 ? "Noisy" : "Clean";
    return name;
}

// From a sharp lens (MTF50 about 0.38 cycles per pixel) to a blurred one (about 0.05).
INSTANTIATE_TEST_SUITE_P(Edges, SlantedEdgeMtfAccuracy,
                         ::testing::Combine(::testing::Values(0.4, 0.8, 1.5, 3.7),
                                            ::testing::Values(3.0, -5.0, 7.0, -10.0),
                                            ::testing::Values(EdgeOrientation::NearVertical,
                                                              EdgeOrientation::NearHorizontal),
                                            ::testing::Values(0.0, 2.0)),
                         AccuracyCaseName);

// One region that must be refused: the test's name, the scene to render and the verdict expected.
struct RefusalCase {
    std::string name;
    EdgeScene scene;
    EdgeMtfVerdict verdict;
};

// Lets gtest print the case by its name when it shows a parameter.
std::ostream& operator<<(std::ostream& out, const RefusalCase& c) {
    return out << c.name;
}

class SlantedEdgeMtfRefusal : public ::testing::TestWithParam<RefusalCase> {};

// A refusal must also leave the curve empty and give no MTF50, not just set the verdict.
TEST_P(SlantedEdgeMtfRefusal, RefusesWithTheReason) {
    const RefusalCase& c = GetParam();
    const auto picture = RenderEdge(c.scene);
    const EdgeMtf mtf = MeasureSlantedEdgeMtf(RegionOf(picture, c.scene));
    EXPECT_EQ(mtf.verdict, c.verdict)
        << EdgeMtfVerdictText(mtf.verdict) << " at " << mtf.angle_degrees << " degrees";
    EXPECT_TRUE(mtf.curve.empty());
    EXPECT_FALSE(mtf.mtf50_cycles_per_pixel.has_value());
}

// Only slant, blur and seed are set; size, orientation and light and dark levels keep the
// `EdgeScene` defaults.
EdgeScene Scene(double angle_degrees, double sigma_pixels = 1.0) {
    EdgeScene scene;
    scene.angle_degrees = angle_degrees;
    scene.blur_sigma_pixels = sigma_pixels;
    scene.seed = 5;
    return scene;
}

// Takes the scene by value, applies `change` to that copy and returns it, so each case can alter
// one default inline.
template <typename Change> EdgeScene Changed(EdgeScene scene, Change change) {
    change(scene);
    return scene;
}

INSTANTIATE_TEST_SUITE_P(
    Regions, SlantedEdgeMtfRefusal,
    ::testing::Values(
        RefusalCase{"DarkBarInALightField",
                    Changed(Scene(5.0), [](EdgeScene& s) { s.bar_width_pixels = 20.0; }),
                    EdgeMtfVerdict::TwoEdges},
        RefusalCase{"ClippedOnBothSides",
                    Changed(Scene(5.0),
                            [](EdgeScene& s) {
                                // Levels below 0 and above 255 push both sides past the 8-bit
                                // range when rendered.
                                s.dark_levels = -80.0;
                                s.light_levels = 330.0;
                            }),
                    EdgeMtfVerdict::Clipped},
        RefusalCase{"LightSideSaturated",
                    Changed(Scene(5.0), [](EdgeScene& s) { s.light_levels = 290.0; }),
                    EdgeMtfVerdict::Clipped},
        RefusalCase{"AlongTheColumns", Scene(0.0), EdgeMtfVerdict::AngleTooSmall},
        RefusalCase{"OneDegreeOff", Scene(1.0), EdgeMtfVerdict::AngleTooSmall},
        RefusalCase{"Diagonal",
                    Changed(Scene(45.0), [](EdgeScene& s) { s.width = 100, s.height = 100; }),
                    EdgeMtfVerdict::AngleTooLarge},
        RefusalCase{"FlatWithNoise",
                    Changed(Scene(5.0),
                            [](EdgeScene& s) {
                                // Chained assignment: both sides become 120, and the noise has no
                                // edge under it.
                                s.light_levels = s.dark_levels = 120.0;
                                s.noise_levels = 2.0;
                            }),
                    EdgeMtfVerdict::NoEdge},
        RefusalCase{"FlatWithoutNoise",
                    Changed(Scene(5.0), [](EdgeScene& s) { s.light_levels = s.dark_levels; }),
                    EdgeMtfVerdict::NoEdge},
        RefusalCase{"TwelveLevelsOfContrast",
                    Changed(Scene(5.0),
                            [](EdgeScene& s) {
                                // Twelve levels of contrast under noise of 0.5 must be refused for
                                // the contrast, not for the noise.
                                s.dark_levels = 100.0;
                                s.light_levels = 112.0;
                                s.noise_levels = 0.5;
                            }),
                    EdgeMtfVerdict::TooLittleContrast},
        RefusalCase{"DrownedInNoise",
                    Changed(Scene(5.0),
                            [](EdgeScene& s) {
                                // Thirty levels of contrast under noise of 6 must be refused for
                                // the noise.
                                s.dark_levels = 100.0;
                                s.light_levels = 130.0;
                                s.noise_levels = 6.0;
                            }),
                    EdgeMtfVerdict::TooNoisy},
        // 160 levels in noise of 18: refused for the noise, not taken for flat or turned.
        RefusalCase{"StrongEdgeInHeavyNoise",
                    Changed(Scene(5.0), [](EdgeScene& s) { s.noise_levels = 18.0; }),
                    EdgeMtfVerdict::TooNoisy},
        RefusalCase{"Bowed", Changed(Scene(5.0), [](EdgeScene& s) { s.bend_pixels = 3.0; }),
                    EdgeMtfVerdict::NotStraight},
        RefusalCase{"AtTheRegionsBorder",
                    Changed(Scene(3.0), [](EdgeScene& s) { s.offset_pixels = 42.0; }),
                    EdgeMtfVerdict::TooCloseToBorder},
        RefusalCase{"TooNarrow", Changed(Scene(5.0), [](EdgeScene& s) { s.width = 16; }),
                    EdgeMtfVerdict::RegionTooSmall}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

// One channel of a blue-green-red frame, read in place inside the frame, measures as the same
// picture on its own; the other channels hold a different edge.
class SlantedEdgeMtfFrameChannel : public ::testing::TestWithParam<EdgeOrientation> {};

// The blue and red bytes carry a different edge, slanted -20 degrees and light first, so a wrong
// channel offset or pixel step would measure that edge instead and fail the comparison.
TEST_P(SlantedEdgeMtfFrameChannel, ReadsOneChannelInPlace) {
    const EdgeScene scene = SceneFor(1.2, 6.0, GetParam(), 2.0);
    const auto picture = RenderEdge(scene);
    EdgeScene other = scene;
    other.angle_degrees = -20.0;
    other.light_first = true;
    const auto other_picture = RenderEdge(other);

    constexpr int frame_width = 260;
    constexpr int frame_height = 240;
    constexpr int left = 31;
    constexpr int top = 17;
    constexpr int green = 1;
    // Three bytes per pixel; every byte outside the scene's rectangle stays 255.
    std::vector<std::uint8_t> frame(static_cast<std::size_t>(frame_width) * frame_height * 3, 255);
    for (int y = 0; y < scene.height; ++y) {
        for (int x = 0; x < scene.width; ++x) {
            // Byte index of the scene's pixel inside the frame: for x = y = 0 it is (17 × 260 +
            // 31) × 3 = 13353, the blue byte, and green follows at 13354.
            const std::size_t at = (static_cast<std::size_t>(top + y) * frame_width + left + x) * 3;
            const std::size_t in = static_cast<std::size_t>(y) * scene.width + x;
            frame[at] = other_picture[in];
            frame[at + green] = picture[in];
            frame[at + 2] = other_picture[in];
        }
    }
    // The region starts at the green byte of its first pixel, steps 780 bytes from row to row and
    // 3 bytes from pixel to pixel.
    const EdgeRegion channel{frame.data() +
                                 (static_cast<std::size_t>(top) * frame_width + left) * 3 + green,
                             frame_width * 3, 3, scene.width, scene.height};

    const EdgeMtf alone = MeasureSlantedEdgeMtf(RegionOf(picture, scene));
    const EdgeMtf in_frame = MeasureSlantedEdgeMtf(channel);
    ASSERT_EQ(in_frame.verdict, EdgeMtfVerdict::Measured) << EdgeMtfVerdictText(in_frame.verdict);
    ASSERT_EQ(alone.verdict, EdgeMtfVerdict::Measured);
    EXPECT_EQ(in_frame.orientation, GetParam());
    // Exact equality, not a tolerance: the same samples read through a stride must give
    // bit-for-bit the same results as the packed picture.
    EXPECT_EQ(in_frame.angle_degrees, alone.angle_degrees);
    EXPECT_EQ(in_frame.mtf50_cycles_per_pixel, alone.mtf50_cycles_per_pixel);
    ASSERT_EQ(in_frame.curve.size(), alone.curve.size());
    for (std::size_t i = 0; i < alone.curve.size(); ++i) {
        EXPECT_EQ(in_frame.curve[i].modulation, alone.curve[i].modulation) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Orientations, SlantedEdgeMtfFrameChannel,
                         ::testing::Values(EdgeOrientation::NearVertical,
                                           EdgeOrientation::NearHorizontal));

// A light-to-dark edge is the same edge to the lens: the same MTF, the same slant.
class SlantedEdgeMtfDirection : public ::testing::TestWithParam<double> {};

TEST_P(SlantedEdgeMtfDirection, LightToDarkMeasuresAsDarkToLight) {
    // The same scene is rendered twice, once dark-to-light and once with `light_first`, so only
    // the edge's direction differs.
    EdgeScene scene = SceneFor(GetParam(), 4.0, EdgeOrientation::NearVertical, 0.0);
    const auto rising = RenderEdge(scene);
    scene.light_first = true;
    const auto falling = RenderEdge(scene);
    const EdgeMtf up = MeasureSlantedEdgeMtf(RegionOf(rising, scene));
    const EdgeMtf down = MeasureSlantedEdgeMtf(RegionOf(falling, scene));
    ASSERT_EQ(up.verdict, EdgeMtfVerdict::Measured) << EdgeMtfVerdictText(up.verdict);
    ASSERT_EQ(down.verdict, EdgeMtfVerdict::Measured) << EdgeMtfVerdictText(down.verdict);
    // Slants must agree within 0.01 degrees and MTF50s within half a percent, and the
    // light-to-dark MTF50 must still be within 2% of the truth.
    EXPECT_NEAR(down.angle_degrees, up.angle_degrees, 0.01);
    EXPECT_NEAR(*down.mtf50_cycles_per_pixel / *up.mtf50_cycles_per_pixel, 1.0, 0.005);
    EXPECT_NEAR(*down.mtf50_cycles_per_pixel / TrueMtf50(GetParam(), 4.0), 1.0, 0.02);
}

INSTANTIATE_TEST_SUITE_P(Blurs, SlantedEdgeMtfDirection, ::testing::Values(0.5, 2.5));

// The curve's sampling and the probe frequencies are the caller's.
TEST(SlantedEdgeMtf, SamplesTheCurveAndProbesWhereAsked) {
    const EdgeScene scene = SceneFor(1.0, 5.0, EdgeOrientation::NearVertical, 0.0);
    const auto picture = RenderEdge(scene);
    EdgeMtfSettings settings;
    // A step of 0.03 does not divide Nyquist evenly, which tests how the last sample is placed.
    settings.curve_step_cycles_per_pixel = 0.03;
    settings.probe_frequencies_cycles_per_pixel = {0.07, 0.41};
    const EdgeMtf mtf = MeasureSlantedEdgeMtf(RegionOf(picture, scene), settings);
    ASSERT_EQ(mtf.verdict, EdgeMtfVerdict::Measured) << EdgeMtfVerdictText(mtf.verdict);
    // 0, 0.03, ... 0.48, then Nyquist itself.
    ASSERT_EQ(mtf.curve.size(), 18u);
    // Sixteen steps of 0.03 carry floating-point rounding, hence the near comparison; Nyquist
    // itself is compared exactly.
    EXPECT_NEAR(mtf.curve[16].frequency_cycles_per_pixel, 0.48, 1e-12);
    EXPECT_EQ(mtf.curve[17].frequency_cycles_per_pixel, 0.5);
    // With a blur of one pixel the modulation must fall strictly at every step of the curve.
    for (std::size_t i = 1; i < mtf.curve.size(); ++i) {
        EXPECT_LT(mtf.curve[i].modulation, mtf.curve[i - 1].modulation) << i;
    }
    // Probes come back in the order the caller listed them, at exactly the frequencies asked for.
    for (std::size_t i = 0; i < 2; ++i) {
        const double f = settings.probe_frequencies_cycles_per_pixel[i];
        EXPECT_EQ(mtf.probes[i].frequency_cycles_per_pixel, f);
        EXPECT_NEAR(mtf.probes[i].modulation, TrueMtf(1.0, 5.0, f), 0.01);
    }
}

// `line_pairs_per_mm` is empty when the inputs admit no conversion.
struct LinePairsCase {
    std::string name;
    double frequency_cycles_per_pixel;
    double pixel_pitch_um;
    double magnification;
    std::optional<double> line_pairs_per_mm;
};

std::ostream& operator<<(std::ostream& out, const LinePairsCase& c) {
    return out << c.name;
}

class LensImageLinePairs : public ::testing::TestWithParam<LinePairsCase> {};

// Presence is checked first, so a case expecting no result fails cleanly instead of reading an
// empty optional.
TEST_P(LensImageLinePairs, ConvertsThroughTheRelayOptics) {
    const LinePairsCase& c = GetParam();
    const auto lp_per_mm =
        LensImageLinePairsPerMm(c.frequency_cycles_per_pixel, c.pixel_pitch_um, c.magnification);
    ASSERT_EQ(lp_per_mm.has_value(), c.line_pairs_per_mm.has_value());
    if (c.line_pairs_per_mm) {
        EXPECT_NEAR(*lp_per_mm, *c.line_pairs_per_mm, 1e-9);
    }
}

constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();

// Zero, negative or NaN pitch and zero or negative magnification must each give no result rather
// than a number.
INSTANTIATE_TEST_SUITE_P(
    Settings, LensImageLinePairs,
    ::testing::Values(
        // Nyquist of 10 um pixels is 50 cycles per mm on the sensor; the relay shows the lens's
        // image twice as large, so there it is 100 line pairs per mm.
        LinePairsCase{"RelayEnlarges", 0.5, 10.0, 2.0, 100.0},
        // 0.25 cycles of 5 um pixels: 50 per mm, seen one to one.
        LinePairsCase{"OneToOne", 0.25, 5.0, 1.0, 50.0},
        // 0.1 cycles of 4 um pixels: 25 per mm on the sensor; the relay halves the image.
        LinePairsCase{"RelayReduces", 0.1, 4.0, 0.5, 12.5},
        LinePairsCase{"NoPitch", 0.25, 0.0, 2.0, std::nullopt},
        LinePairsCase{"NegativePitch", 0.25, -5.0, 2.0, std::nullopt},
        LinePairsCase{"NoMagnification", 0.25, 5.0, 0.0, std::nullopt},
        LinePairsCase{"NegativeMagnification", 0.25, 5.0, -1.0, std::nullopt},
        LinePairsCase{"UnreadablePitch", 0.25, not_a_number, 1.0, std::nullopt}),
    [](const ::testing::TestParamInfo<LinePairsCase>& info) { return info.param.name; });

} // namespace
} // namespace korvane
