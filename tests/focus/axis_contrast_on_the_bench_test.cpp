#include "focus/best_focus_fit.h"
#include "sim/simulated_camera.h"
#include "sim/test_target.h"
#include "tests/focus/measure_centre.h"
#include "video/axis_contrast.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace korvane {
namespace {

constexpr int frame_width_px = 1600;
constexpr int frame_height_px = 1200;

// Where a technician puts the measure area: where the window puts it at start-up, the picture's
// centre, the far corner, and the largest area. The chart differs in each: more checks at one,
// more bars at another.
struct AreaCase {
    std::string name;
    MeasureArea area;
};

const AreaCase start_up{"StartUp", {0, 1, 100, 100}};
const AreaCase centre{"Centre", {750, 550, 100, 100}};
const AreaCase far_corner{"FarCorner", {1500, 1099, 100, 100}};
const AreaCase large{"Large", {300, 100, 1000, 1000}};

class AxisContrastOnTheChart : public ::testing::TestWithParam<AreaCase> {};
class AxisContrastThroughFocus : public ::testing::TestWithParam<AreaCase> {};

// Blur along one axis leaves the other axis's figure almost as it is (8 % at most, up to 12 pixels
// of blur, what 2000 counts of astigmatism gives at the other axis's focus); the plain contrast
// of the same area loses more than that at the chart's corners and checks.
TEST_P(AxisContrastOnTheChart, FollowsOnlyItsOwnAxissBlur) {
    constexpr double share = 0.08;
    TestTarget target(frame_width_px, frame_height_px);
    std::vector<std::uint8_t> bgr(static_cast<std::size_t>(frame_width_px) * frame_height_px * 3);
    const FrameView frame{bgr.data(), frame_width_px, frame_height_px, frame_width_px * 3, {}};
    const MeasureArea& area = GetParam().area;
    MetingRecord plain;
    const auto measure = [&](int horizontal_radius, int vertical_radius) {
        target.render(horizontal_radius, vertical_radius, bgr.data());
        MeasureAt(frame, plain, area);
        return MeasureAxisContrasts(frame, area);
    };
    const AxisContrasts still = measure(3, 3);
    const MetingRecord plain_still = plain;
    ASSERT_GT(still.horizontal, 0.0);
    ASSERT_GT(still.vertical, 0.0);
    for (const int other : {0, 6, 12}) {
        SCOPED_TRACE(other);
        EXPECT_NEAR(measure(3, other).horizontal, still.horizontal, share * still.horizontal);
        EXPECT_NEAR(measure(other, 3).vertical, still.vertical, share * still.vertical);
    }
    measure(3, 12);
    EXPECT_LT(plain.ContrastH, (1.0 - share) * plain_still.ContrastH) << "the plain contrast";
    measure(12, 3);
    EXPECT_LT(plain.ContrastV, (1.0 - share) * plain_still.ContrastV) << "the plain contrast";
}

// Through focus with an astigmatic lens and no noise: each axis's curve peaks where the lens
// is sharp along that axis, fitted as auto focus fits an axis. (In the far corner, where the
// simulator's blur repeats the frame's last pixels for what lies beyond them, the two peaks read
// about a tenth closer together; auto focus still lands within 30 counts there, in
// AutoFocusOnTheBench.)
TEST_P(AxisContrastThroughFocus, PeaksWhereEachAxisIsSharp) {
    constexpr int best_focus = 100000;
    constexpr int astigmatism = 2000;
    constexpr int half_range = 3500;
    constexpr int step = 50;
    // A twentieth of the 75 mm lens's depth of focus on the target's side.
    constexpr double tolerance_counts = 25;
    SimulatedLens lens;
    lens.best_focus_position = best_focus;
    lens.max_blur_radius = 20;
    lens.best_focus_blur_px = 1.0;
    lens.astigmatism_counts = astigmatism;
    int position = 0;
    SimulatedCamera camera([&] { return position; }, lens, FramePacing::ByCaller);
    std::vector<CurvePoint> horizontal;
    std::vector<CurvePoint> vertical;
    camera.setFrameHandler([&](const FrameView& frame) {
        const AxisContrasts axes = MeasureAxisContrasts(frame, GetParam().area);
        horizontal.push_back({static_cast<double>(position), axes.horizontal});
        vertical.push_back({static_cast<double>(position), axes.vertical});
    });
    for (position = best_focus - half_range; position <= best_focus + half_range;
         position += step) {
        camera.deliverFrame();
    }
    FitLimits limits;
    limits.min_quality = 0.6;
    const FocusFit h = FitBestFocus(horizontal, DefaultFocusCurveModel, limits);
    const FocusFit v = FitBestFocus(vertical, DefaultFocusCurveModel, limits);
    ASSERT_TRUE(h.found()) << FitVerdictText(h.verdict);
    ASSERT_TRUE(v.found()) << FitVerdictText(v.verdict);
    // The lens's lines along the rows are sharpest half the astigmatism below its best focus.
    EXPECT_NEAR(h.peak_position_counts, best_focus - astigmatism / 2, tolerance_counts);
    EXPECT_NEAR(v.peak_position_counts, best_focus + astigmatism / 2, tolerance_counts);
    EXPECT_NEAR((h.peak_position_counts + v.peak_position_counts) / 2, best_focus,
                tolerance_counts);
}

INSTANTIATE_TEST_SUITE_P(Areas, AxisContrastOnTheChart,
                         ::testing::Values(start_up, centre, far_corner, large),
                         [](const auto& info) { return info.param.name; });
INSTANTIATE_TEST_SUITE_P(Areas, AxisContrastThroughFocus,
                         ::testing::Values(start_up, centre, large),
                         [](const auto& info) { return info.param.name; });

} // namespace
} // namespace korvane
