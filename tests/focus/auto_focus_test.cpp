#include "focus/auto_focus.h"

#include "common/constants.h"
#include "common/focus_scale_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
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
    int first_half_range;
    double coarse_speed;
    int wide_segment;
    double wide_speed;
    int reach;
    int fine_half_range;
    double fine_speed;
};

class AutoFocusPlanTable : public ::testing::TestWithParam<PlanCase> {};

TEST_P(AutoFocusPlanTable, SweepsFollowTheDepthOfFocusAndThePictureRate) {
    const PlanCase& c = GetParam();
    const AutoFocusPlan plan = PlanAutoFocus(c.start, c.focal_length_mm, 7.0);
    EXPECT_EQ(plan.start_target_counts, c.start_planned);
    EXPECT_NEAR(plan.first_half_range_counts, c.first_half_range, 2);
    EXPECT_NEAR(plan.coarse_speed_counts_per_s, c.coarse_speed, 2);
    EXPECT_NEAR(plan.wide_segment_counts, c.wide_segment, 2);
    EXPECT_NEAR(plan.wide_speed_counts_per_s, c.wide_speed, 5);
    EXPECT_NEAR(plan.reach_counts, c.reach, 20);
    EXPECT_NEAR(plan.fine_half_range_counts, c.fine_half_range, 2);
    EXPECT_NEAR(plan.fine_speed_counts_per_s, c.fine_speed, 1);
    EXPECT_GT(plan.approach_overshoot_counts, 0);
    EXPECT_DOUBLE_EQ(plan.frames_per_second, 7.0);
}

// 75 mm: a depth of focus of 2 x 2 x 0.005 mm x (480 / 75)^2 = 0.819 mm = 550.6 counts of
// 0.00148779 mm, at 7 pictures a second; a reach of 3 mm x (480 / 75)^2 = 82 592 counts.
// 400 mm: the depth's floor of 60 counts, the first sweep's floor of 3000, the slowest speed.
// 20 mm: the depth's cap of 4000 counts, the fast moves' speed, the stroke for the reach.
INSTANTIATE_TEST_SUITE_P(Lenses, AutoFocusPlanTable,
                         ::testing::Values(PlanCase{"Normal", 300000, 75, 300000, 4956, 3854, 17619,
                                                    11563, 82592, 1101, 771},
                                           PlanCase{"LongLensAtTheFloors", 300000, 400, 300000,
                                                    3000, 420, 1920, 1260, 3000, 120, 110},
                                           PlanCase{"WideLensAtTheCaps", 300000, 20, 300000, 36000,
                                                    28000, 128000, 64000, 535500, 8000, 5600},
                                           PlanCase{"NoFocalLength", 300000, 0, 300000, 36000,
                                                    28000, 128000, 64000, 535500, 8000, 5600},
                                           PlanCase{"StartBeyondTheHighEnd", 537700, 75,
                                                    HighestStepTarget - 1000, 4956, 3854, 17619,
                                                    11563, 82592, 1101, 771},
                                           PlanCase{"StartBelowTheLowEnd", 0, 75, LowestStepTarget,
                                                    4956, 3854, 17619, 11563, 82592, 1101, 771}),
                         [](const auto& info) { return info.param.name; });

// A carriage without play that moves at the commanded speed (the fast moves at 64 000 counts a
// second) and replies every 50 ms, and a camera whose pictures come every `picture_ms`, taken
// between the replies; the contrast is a Lorentzian of where the carriage was when the picture
// was taken, the vertical one half as high and peaking where an astigmatic lens puts it.
class ScriptedBench {
  public:
    static constexpr int reply_ms = 50;

    explicit ScriptedBench(double peak_counts, std::optional<double> v_peak_counts = std::nullopt,
                           double height = 10.0)
        : peak_(peak_counts), v_peak_(v_peak_counts.value_or(peak_counts)), height_(height),
          auto_focus_({[this](int t) { command(t, fast_counts_per_s, false); },
                       [this](int t, double speed) { command(t, speed, true); },
                       [this] { ++stops_; }}) {}

    void start(const AutoFocusPlan& plan) {
        position_ = plan.start_target_counts;
        auto_focus_.start(plan);
    }

    // Pictures every `picture_ms`, none while `no_pictures` says so.
    void run(
        int max_ms, int picture_ms = 140,
        const std::function<bool()>& no_pictures = [] { return false; }) {
        for (int t = tick_ms; t <= max_ms && auto_focus_.running(); t += tick_ms) {
            const double step = speed_ * tick_ms / 1000.0;
            position_ = target_ > position_ ? std::min(position_ + step, target_)
                                            : std::max(position_ - step, target_);
            if (t % picture_ms == 0 && !no_pictures()) {
                const double h = contrastAt(position_, peak_);
                const double v = 0.5 * contrastAt(position_, v_peak_);
                const double plain = plain_peak_ ? contrastAt(position_, *plain_peak_) : h;
                auto_focus_.onMeasurement(h, v, plain, plain_peak_ ? 0.5 * plain : v, t);
            }
            if (t % reply_ms == 0) {
                auto_focus_.onPosition(static_cast<int>(std::lround(position_)), t);
            }
        }
    }

    // The plain contrasts peak here, both axes, while each axis's own peaks where it is sharp.
    void setPlainPeak(double counts) { plain_peak_ = counts; }

    double contrastAt(double at, double peak) const {
        const double d = (at - peak) / 400.0;
        return 2.0 + height_ / (1.0 + d * d);
    }

    struct Move {
        int target_counts;
        double speed_counts_per_s;
        bool sweep;
    };
    AutoFocus& autoFocus() { return auto_focus_; }
    const std::vector<Move>& moves() const { return moves_; }
    std::vector<Move> sweeps() const {
        std::vector<Move> sweeps;
        for (const Move& move : moves_) {
            if (move.sweep) {
                sweeps.push_back(move);
            }
        }
        return sweeps;
    }
    int stops() const { return stops_; }

  private:
    static constexpr int tick_ms = 10;
    static constexpr double fast_counts_per_s = 64000;

    void command(int target, double speed, bool sweep) {
        moves_.push_back({target, speed, sweep});
        target_ = target;
        speed_ = speed;
    }

    double peak_;
    double v_peak_;
    std::optional<double> plain_peak_;
    double height_;
    double position_ = 0;
    double target_ = 0;
    double speed_ = 0;
    std::vector<Move> moves_;
    int stops_ = 0;
    AutoFocus auto_focus_;
};

constexpr int run_limit_ms = 120000;

TEST(AutoFocus, SweepsDownwardAndEndsAtThePeakFromAbove) {
    ScriptedBench bench(301234);
    const AutoFocusPlan plan = PlanAutoFocus(299000, 75, 7.0);
    bench.start(plan);
    EXPECT_TRUE(bench.autoFocus().running());
    bench.run(run_limit_ms);
    const AutoFocus& af = bench.autoFocus();
    ASSERT_EQ(af.end(), AutoFocusEnd::Focused) << AutoFocusEndText(af.end());
    EXPECT_NEAR(af.finalTargetCounts(), 301234, 5);
    EXPECT_NEAR(af.horizontalFit().peak_position_counts, 301234, 5);
    EXPECT_DOUBLE_EQ(af.progress(), 1.0);

    // Every picture stands where the carriage was when it was taken, between two replies; none
    // from the moves to a sweep's start.
    const auto& samples = af.measured().samples();
    ASSERT_GT(samples.size(), 30U);
    for (const ThroughFocusSample& sample : samples) {
        EXPECT_NEAR(sample.contrast_h, bench.contrastAt(sample.position_counts, 301234), 0.02)
            << "at " << sample.position_counts;
    }

    // A first sweep and a fine one, each run toward infinity from a fast move to its first point
    // that came from above; then the final approach from above.
    const auto& moves = bench.moves();
    std::vector<std::size_t> sweeps;
    for (std::size_t i = 0; i < moves.size(); ++i) {
        if (moves[i].sweep) {
            sweeps.push_back(i);
        }
    }
    ASSERT_EQ(sweeps.size(), 2U);
    for (const std::size_t sweep : sweeps) {
        ASSERT_GE(sweep, 2U);
        EXPECT_FALSE(moves[sweep - 1].sweep);
        EXPECT_LT(moves[sweep].target_counts, moves[sweep - 1].target_counts);
        EXPECT_LT(moves[sweep - 1].target_counts, moves[sweep - 2].target_counts);
    }
    EXPECT_NEAR(moves[sweeps[0]].speed_counts_per_s, plan.coarse_speed_counts_per_s, 1);
    EXPECT_NEAR(moves[sweeps[1]].speed_counts_per_s, plan.fine_speed_counts_per_s, 1);
    EXPECT_EQ(moves[sweeps[0]].target_counts, 299000 - plan.first_half_range_counts);
    ASSERT_EQ(moves.size(), sweeps[1] + 3);
    EXPECT_GT(moves[sweeps[1] + 1].target_counts, moves[sweeps[1] + 2].target_counts);
    EXPECT_EQ(moves.back().target_counts, af.finalTargetCounts());
    EXPECT_EQ(bench.stops(), 0);
}

// Pictures at half the plan's rate: every sweep runs at half its speed, so the peak still gets
// its points.
TEST(AutoFocus, SlowerPicturesSlowTheSweeps) {
    ScriptedBench bench(301234);
    const AutoFocusPlan plan = PlanAutoFocus(299000, 75, 7.0);
    bench.start(plan);
    bench.run(run_limit_ms, 280);
    ASSERT_EQ(bench.autoFocus().end(), AutoFocusEnd::Focused);
    EXPECT_NEAR(bench.autoFocus().finalTargetCounts(), 301234, 5);
    const std::vector<ScriptedBench::Move> sweeps = bench.sweeps();
    ASSERT_EQ(sweeps.size(), 2U);
    EXPECT_NEAR(sweeps[0].speed_counts_per_s, plan.coarse_speed_counts_per_s * (1000.0 / 7.0) / 280,
                1);
    EXPECT_NEAR(sweeps[1].speed_counts_per_s, plan.fine_speed_counts_per_s * (1000.0 / 7.0) / 280,
                1);
}

// The camera gives no picture for the whole first sweep (less than the three seconds that count
// as lost by themselves): the sweep says nothing of its range, and the run ends as with a lost
// camera, stopped where it is, instead of searching on as if the range had no peak.
TEST(AutoFocus, ASweepWithoutAPictureEndsTheRunAsACameraLost) {
    ScriptedBench bench(301234);
    bench.start(PlanAutoFocus(299000, 75, 7.0));
    bench.run(run_limit_ms, 140, [&] { return !bench.sweeps().empty(); });
    EXPECT_EQ(bench.autoFocus().end(), AutoFocusEnd::CameraLost);
    EXPECT_EQ(bench.sweeps().size(), 1U);
    EXPECT_EQ(bench.stops(), 1);
}

struct WideCase {
    const char* name;
    int peak_offset_counts; // from the start
    AutoFocusEnd end;
    bool first_widening_up;   // target counts rising
    bool widened_at_the_edge; // toward a curve rising at the edge, at the first sweep's speed
};

class WideSearch : public ::testing::TestWithParam<WideCase> {};

// A peak beyond the first sweep is found by widening: a short step at the first sweep's speed
// toward a curve highest at its edge, else the wide search's segments on alternate sides;
// 60 500 counts are 90 mm of target travel. A peak beyond the reach is not, and the run goes
// back to its start.
TEST_P(WideSearch, FindsAPeakWithinTheReach) {
    const WideCase& c = GetParam();
    constexpr int start = 250000;
    ScriptedBench bench(start + c.peak_offset_counts);
    const AutoFocusPlan plan = PlanAutoFocus(start, 75, 7.0);
    bench.start(plan);
    bench.run(run_limit_ms);
    const AutoFocus& af = bench.autoFocus();
    ASSERT_EQ(af.end(), c.end) << AutoFocusEndText(af.end());
    if (c.end == AutoFocusEnd::Focused) {
        EXPECT_NEAR(af.finalTargetCounts(), start + c.peak_offset_counts, 5);
    } else {
        EXPECT_EQ(af.finalTargetCounts(), start);
        EXPECT_EQ(af.searchedLowCounts(), start - plan.reach_counts);
        EXPECT_EQ(af.searchedHighCounts(), start + plan.reach_counts);
    }
    // The second sweep is the first widening.
    const std::vector<ScriptedBench::Move> sweeps = bench.sweeps();
    ASSERT_GE(sweeps.size(), 2U);
    EXPECT_NEAR(
        sweeps[1].speed_counts_per_s,
        c.widened_at_the_edge ? plan.coarse_speed_counts_per_s : plan.wide_speed_counts_per_s, 1);
    EXPECT_EQ(sweeps[1].target_counts > start, c.first_widening_up);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WideSearch,
    ::testing::Values(
        WideCase{"JustBeyondTheFirstSweepAbove", 5000, AutoFocusEnd::Focused, true, true},
        WideCase{"JustBeyondTheFirstSweepBelow", -5000, AutoFocusEnd::Focused, false, true},
        WideCase{"NinetyMillimetresAbove", 60500, AutoFocusEnd::Focused, true, false},
        WideCase{"NinetyMillimetresBelow", -60500, AutoFocusEnd::Focused, true, false},
        WideCase{"BeyondTheReach", 120000, AutoFocusEnd::NoClearPeak, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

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
    AutoFocusPlan plan = PlanAutoFocus(298000, 75, 7.0);
    plan.landing = GetParam().landing;
    bench.start(plan);
    bench.run(run_limit_ms);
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

// H and V agree, so the lens shows no astigmatism to land between: midway is taken at the
// summed curve of the plain contrasts, the steadiest, which here peaks 60 counts apart from them.
TEST(AutoFocus, AxesThatAgreeLandAtThePlainSummedPeak) {
    ScriptedBench bench(300000);
    bench.setPlainPeak(300060);
    bench.start(PlanAutoFocus(298000, 75, 7.0));
    bench.run(run_limit_ms);
    const AutoFocus& af = bench.autoFocus();
    ASSERT_EQ(af.end(), AutoFocusEnd::Focused) << AutoFocusEndText(af.end());
    EXPECT_EQ(af.landingUsed(), FocusLandingUsed::LeastConfusion);
    EXPECT_NEAR(af.horizontalFit().peak_position_counts, 300000, 10);
    EXPECT_NEAR(af.verticalFit().peak_position_counts, 300000, 10);
    EXPECT_NEAR(af.summedFit().peak_position_counts, 300060, 10);
    EXPECT_NEAR(af.finalTargetCounts(), 300060, 10);
    EXPECT_DOUBLE_EQ(af.bestFit().uncertainty_counts, af.summedFit().uncertainty_counts);
}

TEST(AutoFocus, ACurveWithoutAPeakSaysWhichFitFailedAndWhy) {
    ScriptedBench bench(300000, std::nullopt, 0.0);
    bench.start(PlanAutoFocus(300000, 75, 7.0));
    bench.run(run_limit_ms);
    const AutoFocus& af = bench.autoFocus();
    EXPECT_EQ(af.end(), AutoFocusEnd::NoClearPeak);
    EXPECT_EQ(af.failedFit(), FitVerdict::NoClearPeak);
    EXPECT_EQ(af.landingUsed(), FocusLandingUsed::None);
    EXPECT_EQ(af.finalTargetCounts(), 300000);
    EXPECT_EQ(bench.moves().back().target_counts, 300000);
}

TEST(AutoFocus, ACarriageThatDoesNotMoveEndsTheRunAndIsStopped) {
    std::vector<int> moves;
    int stops = 0;
    AutoFocus af({[&](int t) { moves.push_back(t); }, {}, [&] { ++stops; }});
    af.start(PlanAutoFocus(300000, 75, 7.0));
    // The first reply gives the position; the stuck count runs from there.
    for (int i = 0; i <= AutoFocus::stuck_replies + 1 && af.running(); ++i) {
        af.onMeasurement(1.0, 1.0, i * 50.0);
        af.onPosition(250000, i * 50.0);
    }
    EXPECT_EQ(af.end(), AutoFocusEnd::CarriageStuck);
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(moves.size(), 1U);
}

TEST(AutoFocus, AStartWhileRunningIsIgnoredAndStopsOnlyARun) {
    std::vector<int> moves;
    int stops = 0;
    AutoFocus af({[&](int t) { moves.push_back(t); }, {}, [&] { ++stops; }});
    af.stop();
    EXPECT_EQ(stops, 0) << "nothing to stop";
    af.start(PlanAutoFocus(300000, 75, 7.0));
    af.start(PlanAutoFocus(100000, 75, 7.0));
    ASSERT_EQ(moves.size(), 1U);
    EXPECT_GT(moves.front(), 300000);
    af.stop();
    af.stop();
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(af.end(), AutoFocusEnd::Stopped);
}

} // namespace
} // namespace korvane
