#include "focus/auto_focus.h"

#include "common/constants.h"
#include "common/focus_scale_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace korvane {
namespace {

struct PlanCase {
    std::string name;
    int start;
    double focal_length_mm;
    int start_planned;
    int coarse_step;
    int coarse_half_range;
    int fine_step;
};

class AutoFocusPlanTable : public ::testing::TestWithParam<PlanCase> {};

TEST_P(AutoFocusPlanTable, StepsFollowTheDepthOfFocusWithinLimits) {
    const PlanCase& c = GetParam();
    const AutoFocusPlan plan = PlanAutoFocus(c.start, c.focal_length_mm);
    EXPECT_EQ(plan.start_target_counts, c.start_planned);
    EXPECT_NEAR(plan.coarse_step_counts, c.coarse_step, 1);
    EXPECT_NEAR(plan.coarse_half_range_counts, c.coarse_half_range, 15);
    EXPECT_NEAR(plan.fine_step_counts, c.fine_step, 1);
    EXPECT_GT(plan.approach_overshoot_counts, 0);
}

// 75 mm: 2 x 2 x 0.005 mm x (480 / 75)^2 = 0.819 mm = 551 counts of 0.00148779 mm.
INSTANTIATE_TEST_SUITE_P(
    Lenses, AutoFocusPlanTable,
    ::testing::Values(PlanCase{"Normal", 300000, 75, 300000, 551, 15 * 551, 91},
                      PlanCase{"LongLensSmallStepsFloorRange", 300000, 400, 300000, 60, 3000, 10},
                      PlanCase{"WideLensCappedStep", 300000, 20, 300000, 4000, 60000, 666},
                      PlanCase{"NoFocalLength", 300000, 0, 300000, 4000, 60000, 666},
                      PlanCase{"StartBeyondTheHighEnd", 537700, 75, HighestStepTarget - 1000, 551,
                               15 * 551, 91},
                      PlanCase{"StartBelowTheLowEnd", 0, 75, LowestStepTarget, 551, 15 * 551, 91}),
    [](const auto& info) { return info.param.name; });

// A bench without play where the carriage reaches each commanded target at the next reply and
// the contrast is a Lorentzian of the position, the vertical one half as high and peaking where
// an astigmatic lens puts it.
class ScriptedBench {
  public:
    explicit ScriptedBench(double peak_counts, std::optional<double> v_peak_counts = std::nullopt)
        : peak_(peak_counts), v_peak_(v_peak_counts.value_or(peak_counts)),
          auto_focus_({[this](int t) { moves_.push_back(t); }, [this] { ++stops_; }}) {}

    void run(int max_replies) {
        for (int i = 0; i < max_replies && auto_focus_.running(); ++i) {
            // A picture taken on the way, then the reply of arrival, then pictures there.
            auto_focus_.onMeasurement(1e6, 1e6);
            const int at = moves_.back();
            auto_focus_.onPosition(at);
            for (int k = 0; k < 3; ++k) {
                auto_focus_.onMeasurement(contrastAt(at, peak_), 0.5 * contrastAt(at, v_peak_));
            }
        }
    }

    AutoFocus& autoFocus() { return auto_focus_; }
    const std::vector<int>& moves() const { return moves_; }
    int stops() const { return stops_; }

  private:
    static double contrastAt(int at, double peak) {
        const double d = (at - peak) / 400.0;
        return 2.0 + 10.0 / (1.0 + d * d);
    }

    double peak_;
    double v_peak_;
    std::vector<int> moves_;
    int stops_ = 0;
    AutoFocus auto_focus_;
};

TEST(AutoFocus, SweepsCoarseThenFineAndEndsAtThePeakFromAbove) {
    ScriptedBench bench(301234);
    bench.autoFocus().start(PlanAutoFocus(296000, 75));
    EXPECT_TRUE(bench.autoFocus().running());
    bench.run(1000);
    const AutoFocus& af = bench.autoFocus();
    ASSERT_EQ(af.end(), AutoFocusEnd::Focused) << AutoFocusEndText(af.end());
    EXPECT_NEAR(af.finalTargetCounts(), 301234, 5);
    EXPECT_EQ(bench.moves().back(), af.finalTargetCounts());
    EXPECT_NEAR(af.horizontalFit().peak_position_counts, 301234, 5);

    // Every measured point lies below the move before it: approached toward infinity.
    const auto& samples = af.measured().samples();
    ASSERT_GT(samples.size(), 40U);
    for (const ThroughFocusSample& sample : samples) {
        EXPECT_LT(sample.contrast_h, 100) << "a picture taken on the way was kept";
    }
    for (std::size_t i = 1; i < bench.moves().size(); ++i) {
        if (bench.moves()[i] > bench.moves()[i - 1]) {
            // A move up is only ever to an overshoot point, which is followed by one down.
            ASSERT_LT(i + 1, bench.moves().size());
            EXPECT_LT(bench.moves()[i + 1], bench.moves()[i]);
        }
    }
    EXPECT_EQ(bench.stops(), 0);
}

struct LandingCase {
    const char* name;
    FocusLanding landing;
    double expected_counts;
    FocusLandingUsed used;
};

class AstigmaticLanding : public ::testing::TestWithParam<LandingCase> {};

// H sharp at 301 600, V at 300 800: both peaks are swept and fitted on their own, and the run
// lands where the plan asks, midway unless H or V is chosen.
TEST_P(AstigmaticLanding, LandsWhereThePlanAsks) {
    ScriptedBench bench(301600, 300800);
    AutoFocusPlan plan = PlanAutoFocus(298000, 75);
    plan.landing = GetParam().landing;
    bench.autoFocus().start(plan);
    bench.run(2000);
    const AutoFocus& af = bench.autoFocus();
    ASSERT_EQ(af.end(), AutoFocusEnd::Focused) << AutoFocusEndText(af.end());
    EXPECT_EQ(af.landingUsed(), GetParam().used);
    EXPECT_NEAR(af.finalTargetCounts(), GetParam().expected_counts, 10);
    EXPECT_NEAR(af.horizontalFit().peak_position_counts, 301600, 10);
    EXPECT_NEAR(af.verticalFit().peak_position_counts, 300800, 10);
    EXPECT_FALSE(af.summedFit().found() &&
                 std::abs(af.summedFit().peak_position_counts - 301200) < 10)
        << "the summed curve's top is no landing of its own here";
}

INSTANTIATE_TEST_SUITE_P(Cases, AstigmaticLanding,
                         ::testing::Values(LandingCase{"Midway", FocusLanding::LeastConfusion,
                                                       301200, FocusLandingUsed::LeastConfusion},
                                           LandingCase{"OnH", FocusLanding::Horizontal, 301600,
                                                       FocusLandingUsed::Horizontal},
                                           LandingCase{"OnV", FocusLanding::Vertical, 300800,
                                                       FocusLandingUsed::Vertical}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AutoFocus, ACurveWithoutAPeakSaysWhichFitFailedAndWhy) {
    std::vector<int> moves;
    AutoFocus af({[&](int t) { moves.push_back(t); }, [] {}});
    af.start(PlanAutoFocus(300000, 75));
    for (int i = 0; i < 2000 && af.running(); ++i) {
        af.onPosition(moves.back());
        for (int k = 0; k < 3; ++k) {
            af.onMeasurement(5.0, 5.0);
        }
    }
    EXPECT_EQ(af.end(), AutoFocusEnd::NoClearPeak);
    EXPECT_EQ(af.failedFit(), FitVerdict::NoClearPeak);
    EXPECT_EQ(af.landingUsed(), FocusLandingUsed::None);
    EXPECT_EQ(af.finalTargetCounts(), 300000);
}

TEST(AutoFocus, ACarriageThatDoesNotMoveEndsTheRunAndIsStopped) {
    std::vector<int> moves;
    int stops = 0;
    AutoFocus af({[&](int t) { moves.push_back(t); }, [&] { ++stops; }});
    af.start(PlanAutoFocus(300000, 75));
    // The first reply gives the position; the stuck count runs from there.
    for (int i = 0; i <= AutoFocus::stuck_replies + 1 && af.running(); ++i) {
        af.onPosition(250000);
    }
    EXPECT_EQ(af.end(), AutoFocusEnd::CarriageStuck);
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(moves.size(), 1U);
}

TEST(AutoFocus, AStartWhileRunningIsIgnoredAndStopsOnlyARun) {
    std::vector<int> moves;
    int stops = 0;
    AutoFocus af({[&](int t) { moves.push_back(t); }, [&] { ++stops; }});
    af.stop();
    EXPECT_EQ(stops, 0) << "nothing to stop";
    af.start(PlanAutoFocus(300000, 75));
    af.start(PlanAutoFocus(100000, 75));
    ASSERT_EQ(moves.size(), 1U);
    EXPECT_GT(moves.front(), 300000);
    af.stop();
    af.stop();
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(af.end(), AutoFocusEnd::Stopped);
}

} // namespace
} // namespace korvane
