#include "tests/focus/focus_bench_harness.h"
#include "tests/focus/moves_in_log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace korvane {
namespace {

using testing::BenchSettings;
using testing::FocusBench;

// A run takes seconds of bench time, a wide search half a minute.
constexpr int run_limit_ms = 120000;
constexpr int best_focus_target = 300000;
// What auto focus must reach on the bench with 300 counts of play and noise: 25 counts
// (0.037 mm of target travel, a twenty-second of the 75 mm lens's depth of focus); with
// astigmatism, midway between the H and V best focus, 30 counts (0.045 mm).
constexpr double tolerance_counts = 25;
constexpr double astigmatic_tolerance_counts = 30;

// Where the window puts the measure area until the operator moves it: the picture's top left
// corner, where the chart has other edges than at the centre; and the opposite corner.
constexpr MeasureArea StartUpArea{0, 1, 100, 100};
constexpr MeasureArea FarCorner{1500, 1099, 100, 100};

struct StartCase {
    std::string name;
    int start_offset_counts; // from the best focus, target counts
    int astigmatism_counts;
    std::optional<MeasureArea> area = std::nullopt;
};

class AutoFocusOnTheBench : public ::testing::TestWithParam<StartCase> {};

TEST_P(AutoFocusOnTheBench, EndsAtBestFocusApproachedTowardInfinity) {
    BenchSettings settings;
    settings.start_target_counts = best_focus_target + GetParam().start_offset_counts;
    settings.backlash_counts = 300;
    settings.noise_levels = 3.0;
    settings.astigmatism_counts = GetParam().astigmatism_counts;
    settings.area = GetParam().area;
    FocusBench bench(settings);
    bench.startAutoFocus();
    bench.run(run_limit_ms);

    const AutoFocus& af = bench.autoFocus();
    const double tolerance =
        settings.astigmatism_counts == 0 ? tolerance_counts : astigmatic_tolerance_counts;
    ASSERT_EQ(af.end(), AutoFocusEnd::Focused)
        << AutoFocusEndText(af.end()) << " progress " << af.progress() << " commands "
        << bench.controller().commandLog().size() << " at " << bench.controller().reportedPosition()
        << " points " << af.measured().size();
    EXPECT_NEAR(bench.physicalTargetCounts(), best_focus_target, tolerance)
        << "fitted " << af.bestFit().peak_position_counts << " +- "
        << af.bestFit().uncertainty_counts;
    EXPECT_DOUBLE_EQ(af.progress(), 1.0);

    // The last move arrives from the end-stop side in actuator counts, i.e. with the target
    // falling toward infinity, by more than the play.
    const std::vector<int> moves = movesInLog(bench.controller());
    ASSERT_GE(moves.size(), 2U);
    const int last = moves[moves.size() - 1];
    const int before = moves[moves.size() - 2];
    EXPECT_EQ(last, ActuatorCountsOfTarget(af.finalTargetCounts()));
    EXPECT_GT(last - before, settings.backlash_counts);
    EXPECT_EQ(bench.controller().reportedPosition(), last);

    // The H and V peaks lie apart as the lens's astigmatism sets them: the horizontal
    // contrast is sharpest lower in actuator counts, higher as a target. Each axis's own
    // contrast follows only that axis's blur, so the distance found is the one set within a
    // tenth (the far corner's, where the simulated blur repeats the frame's last pixels) and the
    // fits' noise, and a lens without astigmatism shows none.
    ASSERT_TRUE(af.horizontalFit().found()) << FitVerdictText(af.horizontalFit().verdict);
    ASSERT_TRUE(af.verticalFit().found()) << FitVerdictText(af.verticalFit().verdict);
    const double h_less_v =
        af.horizontalFit().peak_position_counts - af.verticalFit().peak_position_counts;
    EXPECT_NEAR(h_less_v, settings.astigmatism_counts,
                0.1 * settings.astigmatism_counts + 2 * tolerance);
}

INSTANTIATE_TEST_SUITE_P(
    Starts, AutoFocusOnTheBench,
    ::testing::Values(StartCase{"FarTowardInfinity", -6000, 0},
                      StartCase{"NearTowardInfinity", -1000, 0}, StartCase{"AtFocus", 0, 0},
                      StartCase{"NearTheOtherWay", 2500, 0}, StartCase{"FarTheOtherWay", 5000, 0},
                      StartCase{"AstigmaticFar", -6000, 600},
                      StartCase{"AstigmaticNear", 2500, 600},
                      StartCase{"AstigmaticInTheStartUpArea", 2500, 600, StartUpArea},
                      StartCase{"StronglyAstigmatic", -1000, 1000},
                      StartCase{"VeryAstigmaticAtTheCentre", 1000, 2000},
                      StartCase{"VeryAstigmaticInTheFarCorner", -1500, 2000, FarCorner},
                      StartCase{"VeryAstigmaticInTheStartUpArea", 0, 2000, StartUpArea},
                      StartCase{"VeryAstigmaticWithOnePeakPastTheFirstSweep", 5000, 2000,
                                StartUpArea}),
    [](const auto& info) { return info.param.name; });

class PlayOnTheBench : public ::testing::TestWithParam<int> {};

// The fine sweep's range swept back toward the end stop: its peak lies the drive's play away,
// and the run still ends at the best focus, approached toward infinity.
TEST_P(PlayOnTheBench, IsMeasuredByASweepBack) {
    BenchSettings settings;
    settings.start_target_counts = best_focus_target + 1500;
    settings.backlash_counts = GetParam();
    settings.noise_levels = 3.0;
    FocusBench bench(settings);
    bench.startAutoFocus(75.0, true);
    bench.run(run_limit_ms);
    const AutoFocus& af = bench.autoFocus();
    ASSERT_EQ(af.end(), AutoFocusEnd::Focused) << AutoFocusEndText(af.end());
    ASSERT_TRUE(af.measuredPlay().has_value());
    // The difference of two peaks, each found within the tolerance.
    EXPECT_NEAR(af.measuredPlay()->play_counts, GetParam(), 2 * tolerance_counts)
        << "+- " << af.measuredPlay()->uncertainty_counts;
    // The landing lies within its stated 95 % uncertainty, itself within the tolerance.
    const double stated_counts = af.bestFit().uncertainty_counts;
    EXPECT_LE(stated_counts, tolerance_counts);
    EXPECT_NEAR(bench.physicalTargetCounts(), best_focus_target, 2 * stated_counts)
        << "fitted " << af.bestFit().peak_position_counts << " +- "
        << af.bestFit().uncertainty_counts << ", summed " << af.summedFit().peak_position_counts
        << ", H " << af.horizontalFit().peak_position_counts << ", V "
        << af.verticalFit().peak_position_counts;
    const std::vector<int> moves = movesInLog(bench.controller());
    ASSERT_GE(moves.size(), 2U);
    EXPECT_GT(moves.back() - moves[moves.size() - 2], settings.backlash_counts);
}

INSTANTIATE_TEST_SUITE_P(Plays, PlayOnTheBench, ::testing::Values(0, 300, 700));

BenchSettings noisyBenchWithPlay(int start_offset_counts) {
    BenchSettings settings;
    settings.start_target_counts = best_focus_target + start_offset_counts;
    settings.backlash_counts = 300;
    settings.noise_levels = 3.0;
    return settings;
}

// The stop ends the run at once: the carriage is stopped and no move follows.
TEST(AutoFocusOnTheBench, StopsAtOnceAndMovesNoMore) {
    FocusBench bench(noisyBenchWithPlay(-3000));
    bench.startAutoFocus();
    bool stopped = false;
    std::size_t commands_at_stop = 0;
    bench.run(run_limit_ms, [&](int) {
        if (!stopped && bench.autoFocus().progress() > 0.3 && bench.controller().isMoving()) {
            commands_at_stop = bench.controller().commandLog().size();
            bench.autoFocus().stop();
            stopped = true;
        }
    });
    ASSERT_TRUE(stopped);
    EXPECT_EQ(bench.autoFocus().end(), AutoFocusEnd::Stopped);
    ASSERT_GT(bench.controller().commandLog().size(), commands_at_stop);
    EXPECT_EQ(bench.controller().commandLog()[commands_at_stop].front(), 'E');

    const std::size_t moves_at_stop = movesInLog(bench.controller()).size();
    const double position = bench.controller().physicalPosition();
    bench.autoFocus().onPosition(12345, bench.nowMs());
    bench.autoFocus().onMeasurement(1, 1, bench.nowMs());
    bench.controller().advance(5000);
    EXPECT_EQ(movesInLog(bench.controller()).size(), moves_at_stop);
    EXPECT_DOUBLE_EQ(bench.controller().physicalPosition(), position);
}

// The controller's plug pulled mid-run: the lost line ends the run with its own reason.
TEST(AutoFocusOnTheBench, APulledPlugEndsTheRun) {
    FocusBench bench(noisyBenchWithPlay(2000));
    bench.startAutoFocus();
    bool pulled = false;
    bench.run(run_limit_ms, [&](int) {
        if (!pulled && bench.autoFocus().progress() > 0.2) {
            bench.port().pullPlug();
            pulled = true;
        }
    });
    ASSERT_TRUE(pulled);
    EXPECT_EQ(bench.autoFocus().end(), AutoFocusEnd::ActuatorLost);
}

// Pictures stop coming: after three seconds of replies without one the run ends.
TEST(AutoFocusOnTheBench, ACameraThatStopsEndsTheRun) {
    FocusBench bench(noisyBenchWithPlay(2000));
    bench.startAutoFocus();
    bool unplugged = false;
    bench.run(run_limit_ms, [&](int) {
        if (!unplugged && bench.autoFocus().progress() > 0.2) {
            bench.unplugCamera();
            unplugged = true;
        }
    });
    ASSERT_TRUE(unplugged);
    EXPECT_EQ(bench.autoFocus().end(), AutoFocusEnd::CameraLost);
}

// The lens beyond the wide search's reach, 149 mm of target travel away for a 75 mm lens: no
// peak, and the target goes back to where it started, from the same side as every approach.
TEST(AutoFocusOnTheBench, WithoutAPeakTheTargetGoesBackToTheStart) {
    BenchSettings settings = noisyBenchWithPlay(0);
    settings.start_target_counts = 200000;
    FocusBench bench(settings);
    bench.startAutoFocus();
    bench.run(run_limit_ms);
    EXPECT_EQ(bench.autoFocus().end(), AutoFocusEnd::NoClearPeak);
    EXPECT_EQ(bench.controller().reportedPosition(), ActuatorCountsOfTarget(200000));
    EXPECT_NEAR(bench.physicalTargetCounts(), 200000, settings.backlash_counts);
    const std::vector<int> moves = movesInLog(bench.controller());
    ASSERT_GE(moves.size(), 2U);
    EXPECT_EQ(moves.back(), ActuatorCountsOfTarget(200000));
    EXPECT_GT(moves.back() - moves[moves.size() - 2], settings.backlash_counts);
}

} // namespace
} // namespace korvane
