#include "sim/simulated_camera.h"

#include "tests/wait_for.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace korvane {
namespace {

constexpr int frame_width_px = 1600;
constexpr int frame_height_px = 1200;

// Sum of the level steps between neighbouring pixels: `across_columns` sums steps from one
// column to the next (vertical edges), `across_rows` from one row to the next (horizontal
// edges). Blur spreads edges out and lowers both.
struct EdgeStrength {
    long across_columns = 0;
    long across_rows = 0;
    long total() const { return across_columns + across_rows; }
};

// `level(x, y)` gives the grey level of a pixel; the area is `size_px` square at (left, top).
template <typename Level> EdgeStrength edgeStrength(Level level, int left, int top, int size_px) {
    EdgeStrength strength;
    for (int y = top; y < top + size_px; ++y) {
        for (int x = left; x < left + size_px; ++x) {
            strength.across_columns += std::abs(level(x + 1, y) - level(x, y));
            strength.across_rows += std::abs(level(x, y + 1) - level(x, y));
        }
    }
    return strength;
}

// Edge strength of the green bytes over the central 400 x 400 pixels of a frame.
EdgeStrength centralEdgeStrength(const FrameView& frame) {
    constexpr int size_px = 400;
    const auto green = [&frame](int x, int y) { return int{frame.row(y)[3 * x + 1]}; };
    return edgeStrength(green, (frame.width - size_px) / 2, (frame.height - size_px) / 2, size_px);
}

// A camera looking at a simulated actuator whose position the test sets.
class SimulatedCameraTest : public ::testing::Test {
  protected:
    // Delivers one frame at `position` and hands it to `examine`.
    template <typename Examine> void frameAt(int position, Examine examine) {
        position_ = position;
        camera_.setFrameHandler([&examine](const FrameView& frame) { examine(frame); });
        camera_.deliverFrame();
        camera_.setFrameHandler(nullptr);
    }

    int position_ = 0;
    SimulatedCamera camera_{[this] { return position_; }};
};

TEST_F(SimulatedCameraTest, OffersOneNamedCameraAndStartsOnlyWhenSelected) {
    const std::vector<std::string> names = camera_.deviceNames();
    ASSERT_EQ(names.size(), 1U);
    EXPECT_EQ(names[0].rfind("UI", 0), 0U) << names[0];

    EXPECT_FALSE(camera_.start());
    EXPECT_FALSE(camera_.selectDevice("UI-1640SE-C"));
    EXPECT_FALSE(camera_.start());
    EXPECT_FALSE(camera_.isWorking());

    int stops = 0;
    camera_.setStopHandler([&stops] { ++stops; });
    camera_.setFormat("RGB24");
    EXPECT_EQ(camera_.formatName(), "RGB24");
    ASSERT_TRUE(camera_.selectDevice(names[0]));
    ASSERT_TRUE(camera_.start());
    EXPECT_TRUE(camera_.isWorking());

    camera_.stop();
    EXPECT_FALSE(camera_.isWorking());
    EXPECT_EQ(stops, 1);
    camera_.stop();
    EXPECT_EQ(stops, 1) << "stopping a stopped camera reports nothing";
}

TEST_F(SimulatedCameraTest, AnUnpluggedCameraStopsReportsAndStartsOnlyWhenPluggedIn) {
    std::vector<std::string> errors;
    camera_.setErrorHandler([&errors](const std::string& reason) { errors.push_back(reason); });
    ASSERT_TRUE(camera_.selectDevice(camera_.deviceNames().front()));
    ASSERT_TRUE(camera_.start());
    EXPECT_FALSE(camera_.hasHardwareGain());

    camera_.unplug();
    EXPECT_FALSE(camera_.isWorking());
    ASSERT_EQ(errors.size(), 1U);
    EXPECT_NE(errors[0].find("unplugged"), std::string::npos);
    EXPECT_FALSE(camera_.start());

    camera_.plugIn();
    EXPECT_TRUE(camera_.start());
    EXPECT_TRUE(camera_.isWorking());
}

TEST_F(SimulatedCameraTest, DeliversOneFullSizeFrameEachTime) {
    int frames = 0;
    FrameView last;
    camera_.setFrameHandler([&](const FrameView& frame) {
        ++frames;
        last = frame;
    });
    for (int expected = 1; expected <= 2; ++expected) {
        camera_.deliverFrame();
        EXPECT_EQ(frames, expected);
    }
    EXPECT_NE(last.bgr, nullptr);
    EXPECT_EQ(last.width, frame_width_px);
    EXPECT_EQ(last.height, frame_height_px);
    EXPECT_EQ(last.stride_bytes, frame_width_px * 3);
}

// A started camera renders pictures on its own at the frame rate unless its caller paces it;
// paced by the caller it is still working and renders exactly the pictures asked for.
TEST(SimulatedCameraPacing, OwnTimerDeliversAloneAndCallerPacedOnlyWhenAsked) {
    for (const FramePacing pacing : {FramePacing::OwnTimer, FramePacing::ByCaller}) {
        SimulatedCamera camera{[] { return 0; }, SimulatedLens{}, pacing};
        int frames = 0;
        camera.setFrameHandler([&frames](const FrameView&) { ++frames; });
        camera.setFrameRate(50.0);
        ASSERT_TRUE(camera.selectDevice(camera.deviceNames().front()));
        ASSERT_TRUE(camera.start());
        EXPECT_TRUE(camera.isWorking());
        if (pacing == FramePacing::OwnTimer) {
            EXPECT_TRUE(waitFor([&frames] { return frames >= 2; }));
        } else {
            QElapsedTimer waited;
            waited.start();
            waitFor([&waited] { return waited.elapsed() >= 200; });
            EXPECT_EQ(frames, 0) << "ten frame intervals passed";
            camera.deliverFrame();
            EXPECT_EQ(frames, 1);
        }
        camera.stop();
        EXPECT_FALSE(camera.isWorking());
    }
}

struct BlurCase {
    int counts_from_focus;
    int radius_px;
};

class BlurRadiusTest : public SimulatedCameraTest,
                       public ::testing::WithParamInterface<BlurCase> {};

TEST_P(BlurRadiusTest, GrowsWithDistanceFromFocusUpToTheLimit) {
    const SimulatedLens& lens = camera_.lens();
    EXPECT_EQ(camera_.blurRadiusAt(lens.best_focus_position + GetParam().counts_from_focus),
              GetParam().radius_px);
}

// The default lens blurs by one pixel per 150 counts, at most 40 pixels.
INSTANTIATE_TEST_SUITE_P(DefaultLens, BlurRadiusTest,
                         ::testing::Values(BlurCase{0, 0}, BlurCase{70, 0}, BlurCase{-80, 1},
                                           BlurCase{80, 1}, BlurCase{1500, 10}, BlurCase{-1520, 10},
                                           BlurCase{5990, 40}, BlurCase{6100, 40},
                                           BlurCase{-100000, 40}));

TEST_F(SimulatedCameraTest, EdgesAreStrongestAtBestFocusAndFadeOnBothSides) {
    const int focus = camera_.lens().best_focus_position;
    // Distances in counts: blur radii 0, 1, 2, 4, 8, 16, 32 and 40 pixels.
    constexpr std::array<int, 8> distances{0, 150, 300, 600, 1200, 2400, 4800, 6000};
    for (const int side : {-1, 1}) {
        std::vector<EdgeStrength> strengths;
        for (const int distance : distances) {
            frameAt(focus + side * distance, [&strengths](const FrameView& frame) {
                strengths.push_back(centralEdgeStrength(frame));
            });
        }
        ASSERT_EQ(strengths.size(), distances.size());
        // Sharp, both directions average more than 4 levels a pixel: one full-range edge in
        // every 50 pixels or so.
        constexpr long central_pixels = 400L * 400L;
        EXPECT_GT(strengths[0].across_columns, 4 * central_pixels);
        EXPECT_GT(strengths[0].across_rows, 4 * central_pixels);
        for (std::size_t i = 1; i < strengths.size(); ++i) {
            EXPECT_LT(strengths[i].total(), strengths[i - 1].total())
                << "side " << side << ", " << distances[i] << " counts from focus";
        }
    }
}

TEST_F(SimulatedCameraTest, EveryPatchNearTheCentreHasEdgesBothWaysAtFocus) {
    // A focus measure may look at any area of 100 px or more within the central 1000 px;
    // each must hold at least the equivalent of one 60-level edge across it in each direction.
    constexpr int patch_px = 100;
    constexpr long one_edge = 60L * patch_px;
    frameAt(camera_.lens().best_focus_position, [one_edge](const FrameView& frame) {
        const auto green = [&frame](int x, int y) { return int{frame.row(y)[3 * x + 1]}; };
        const int left_end = (frame.width + 1000) / 2 - patch_px;
        const int top_end = (frame.height + 1000) / 2 - patch_px;
        for (int top = (frame.height - 1000) / 2; top <= top_end; top += patch_px / 2) {
            for (int left = (frame.width - 1000) / 2; left <= left_end; left += patch_px / 2) {
                const EdgeStrength strength = edgeStrength(green, left, top, patch_px);
                EXPECT_GE(strength.across_columns, one_edge) << "patch at " << left << ", " << top;
                EXPECT_GE(strength.across_rows, one_edge) << "patch at " << left << ", " << top;
            }
        }
    });
}

TEST_F(SimulatedCameraTest, SharpPictureHoldsBrightAndDarkLevels) {
    // Exposure is judged by the brightest levels, so the sharp target reaches above 225 as
    // well as down into the dark.
    long bright = 0;
    long dark = 0;
    long pixels = 0;
    frameAt(camera_.lens().best_focus_position, [&](const FrameView& frame) {
        for (int y = 0; y < frame.height; ++y) {
            for (int x = 0; x < frame.width; ++x) {
                const std::uint8_t green = frame.row(y)[3 * x + 1];
                bright += green > 225 ? 1 : 0;
                dark += green < 50 ? 1 : 0;
                ++pixels;
            }
        }
    });
    EXPECT_GT(bright, pixels / 100);
    EXPECT_GT(dark, pixels / 100);
}

TEST_F(SimulatedCameraTest, AppliesItsContrastToEveryByteAndKeepsItThroughClearEffects) {
    const int position = camera_.lens().best_focus_position + 450;
    std::vector<std::uint8_t> neutral;
    frameAt(position, [&neutral](const FrameView& frame) {
        neutral.assign(frame.bgr, frame.bgr + static_cast<long>(frame.height) * frame.stride_bytes);
    });
    for (const int contrast : {50, 100}) {
        camera_.setContrast(contrast);
        camera_.clearEffects();
        const ContrastLut lut(contrast);
        long mismatches = 0;
        frameAt(position, [&](const FrameView& frame) {
            ASSERT_EQ(static_cast<std::size_t>(frame.height) * frame.stride_bytes, neutral.size());
            for (std::size_t i = 0; i < neutral.size(); ++i) {
                mismatches += frame.bgr[i] != lut(neutral[i]) ? 1 : 0;
            }
        });
        EXPECT_EQ(mismatches, 0) << "contrast " << contrast;
    }
}

class TestTargetBlurTest : public ::testing::TestWithParam<int> {};

// The mean of the sharp picture over the (2r+1)-pixel square around (x, y), with the
// picture's border pixels repeated outward.
double boxMean(const TestTarget& target, int x, int y, int radius) {
    long sum = 0;
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            const int sx = std::clamp(x + dx, 0, target.width() - 1);
            const int sy = std::clamp(y + dy, 0, target.height() - 1);
            sum += target.sharp()[static_cast<std::size_t>(sy * target.width() + sx)];
        }
    }
    const int box = 2 * radius + 1;
    return static_cast<double>(sum) / (box * box);
}

TEST_P(TestTargetBlurTest, MatchesABoxAverageOfTheSharpPicture) {
    const int radius = GetParam();
    TestTarget target(frame_width_px, frame_height_px);
    std::vector<std::uint8_t> bgr(static_cast<std::size_t>(frame_width_px) * frame_height_px * 3);
    // Render another radius first: leftovers in the reused buffers would show.
    target.render(radius == 40 ? 3 : 40, bgr.data());
    target.render(radius, bgr.data());

    for (const int y : {0, 2, 40, 600, 1151, 1199}) {
        for (const int x : {0, 1, 37, 800, 1563, 1598, 1599}) {
            const std::uint8_t* pixel =
                bgr.data() + 3 * (static_cast<long>(y) * frame_width_px + x);
            const double expected = boxMean(target, x, y, radius);
            for (int channel = 0; channel < 3; ++channel) {
                // Each of the two passes rounds to whole levels.
                EXPECT_NEAR(pixel[channel], expected, 1.0)
                    << "at " << x << ", " << y << ", channel " << channel;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Radii, TestTargetBlurTest, ::testing::Values(1, 2, 7, 40));

TEST(TestTargetTest, RadiusZeroCopiesTheSharpPicture) {
    TestTarget target(frame_width_px, frame_height_px);
    std::vector<std::uint8_t> bgr(static_cast<std::size_t>(frame_width_px) * frame_height_px * 3);
    target.render(7, bgr.data());
    target.render(0, bgr.data());
    long mismatches = 0;
    for (std::size_t i = 0; i < bgr.size(); ++i) {
        mismatches += bgr[i] != target.sharp()[i / 3] ? 1 : 0;
    }
    EXPECT_EQ(mismatches, 0);
}

struct LutCase {
    int contrast;
    int level_in;
    int level_out;
};

class ContrastLutTest : public ::testing::TestWithParam<LutCase> {};

TEST_P(ContrastLutTest, MapsLevelsThroughTheTable) {
    const LutCase c = GetParam();
    const ContrastLut lut(c.contrast);
    EXPECT_EQ(lut(static_cast<std::uint8_t>(c.level_in)), c.level_out);
    std::array<std::uint8_t, 2> bytes{static_cast<std::uint8_t>(c.level_in),
                                      static_cast<std::uint8_t>(c.level_in)};
    lut.apply(bytes.data(), 1);
    EXPECT_EQ(bytes[0], c.level_out);
    EXPECT_EQ(bytes[1], c.level_in) << "apply touches only the bytes it is given";
}

// Identity at 0, twice the spread around 128 at 50, three times at 100; contrast clamped to 0..100.
INSTANTIATE_TEST_SUITE_P(Levels, ContrastLutTest,
                         ::testing::Values(LutCase{0, 0, 0}, LutCase{0, 77, 77},
                                           LutCase{0, 255, 255}, LutCase{50, 100, 72},
                                           LutCase{50, 200, 255}, LutCase{50, 10, 0},
                                           LutCase{100, 100, 44}, LutCase{100, 140, 164},
                                           LutCase{25, 200, 236}, LutCase{25, 125, 124},
                                           LutCase{75, 120, 108}, LutCase{150, 140, 164},
                                           LutCase{-20, 30, 30}));

TEST(ContrastLutSettingTest, ClampsContrastAndIsNeutralOnlyAtZero) {
    EXPECT_EQ(ContrastLut(150).contrast(), 100);
    EXPECT_EQ(ContrastLut(-20).contrast(), 0);
    EXPECT_TRUE(ContrastLut(-20).isNeutral());
    ContrastLut lut;
    EXPECT_TRUE(lut.isNeutral());
    lut.setContrast(1);
    EXPECT_FALSE(lut.isNeutral());
    lut.setContrast(0);
    EXPECT_TRUE(lut.isNeutral());
    EXPECT_EQ(lut(37), 37);
}

} // namespace
} // namespace korvane

namespace korvane {
namespace {

// Astigmatism parts the two directions' best focus: the steps across columns (what the
// horizontal contrast measures) peak below the best focus position, those across rows above.
TEST_F(SimulatedCameraTest, AstigmatismPartsTheSharpestPositionsOfTheTwoDirections) {
    const int best = camera_.lens().best_focus_position;
    camera_.setAstigmatismCounts(1200);
    const auto strengthAt = [this](int position) {
        EdgeStrength strength;
        frameAt(position,
                [&strength](const FrameView& frame) { strength = centralEdgeStrength(frame); });
        return strength;
    };
    const EdgeStrength low = strengthAt(best - 600);
    const EdgeStrength high = strengthAt(best + 600);
    // Blur down the columns softens the checks too, so the other direction loses a little.
    EXPECT_GT(low.across_columns, 1.3 * high.across_columns);
    EXPECT_GT(high.across_rows, 1.3 * low.across_rows);
    EXPECT_EQ(camera_.horizontalBlurRadiusAt(best - 600), 0);
    EXPECT_EQ(camera_.verticalBlurRadiusAt(best + 600), 0);
}

// Noise changes every frame around the same picture and is off until it is set.
TEST_F(SimulatedCameraTest, NoiseVariesFromFrameToFrameAroundThePicture) {
    const int best = camera_.lens().best_focus_position;
    std::vector<std::uint8_t> first;
    std::vector<std::uint8_t> second;
    const auto keep = [](std::vector<std::uint8_t>& into) {
        return [&into](const FrameView& frame) {
            into.assign(frame.row(0), frame.row(0) + frame.stride_bytes * frame.height);
        };
    };
    frameAt(best + 3000, keep(first));
    frameAt(best + 3000, keep(second));
    EXPECT_EQ(first, second) << "no noise by default";

    const std::vector<std::uint8_t> clean = first;
    camera_.setNoiseLevels(4.0);
    frameAt(best + 3000, keep(first));
    frameAt(best + 3000, keep(second));
    EXPECT_NE(first, second);
    double sum = 0;
    double squares = 0;
    for (std::size_t i = 0; i < clean.size(); i += 3) {
        const double d = static_cast<double>(first[i]) - clean[i];
        sum += d;
        squares += d * d;
    }
    const double n = static_cast<double>(clean.size() / 3);
    EXPECT_NEAR(sum / n, 0.0, 0.2);
    EXPECT_NEAR(std::sqrt(squares / n), 4.0, 0.5);
}

} // namespace
} // namespace korvane

namespace korvane {
namespace {

// A lens with blur left at its best focus is sharpest over a flat top rather than at one
// position: the radius is the rounded hypotenuse of that blur and the defocus.
TEST(SimulatedCameraBestFocusBlur, GivesAFlatTopOfTheLeastBlur) {
    SimulatedLens lens;
    lens.best_focus_blur_px = 1.0;
    int position = lens.best_focus_position;
    SimulatedCamera camera([&position] { return position; }, lens);
    const SimulatedCamera perfect([] { return 0; });
    const struct {
        int offset;
        int radius;
        int perfect_radius;
    } cases[] = {{0, 1, 0}, {150, 1, 1}, {-150, 1, 1}, {300, 2, 2}, {450, 3, 3}};
    for (const auto& c : cases) {
        const int at = lens.best_focus_position + c.offset;
        EXPECT_EQ(camera.blurRadiusAt(at), c.radius) << c.offset;
        EXPECT_EQ(camera.horizontalBlurRadiusAt(at), c.radius) << c.offset;
        EXPECT_EQ(perfect.blurRadiusAt(at), c.perfect_radius) << c.offset;
    }
    const auto pictureAt = [&](int offset) {
        position = lens.best_focus_position + offset;
        std::vector<std::uint8_t> bytes;
        camera.setFrameHandler([&bytes](const FrameView& frame) {
            bytes.assign(frame.row(0), frame.row(0) + frame.stride_bytes * frame.height);
        });
        camera.deliverFrame();
        return bytes;
    };
    EXPECT_EQ(pictureAt(150), pictureAt(0));
    EXPECT_NE(pictureAt(300), pictureAt(0));
}

} // namespace
} // namespace korvane
