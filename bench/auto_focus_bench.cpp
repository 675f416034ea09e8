#include "tests/focus/focus_bench_harness.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <thread>

namespace korvane {
namespace {

constexpr int best_focus_target = 300000;
constexpr int run_limit_ms = 120000;

// Auto focus on the simulated bench: the controller emulation behind the program's serial layer
// and actuator link, the simulated camera through the program's measurement, 300 counts of play
// and noise of 3 grey levels, a 75 mm lens. The bench is paced to the wall clock (20 replies and
// 6.7 pictures a second, as the program gets them), so the time reported is the run's own,
// computing included. The argument is the start, target counts from the true best focus; the
// counters say whether it focused and how far from the true best focus the carriage stands.
void BM_AutoFocusOnTheBench(benchmark::State& state) {
    double error_counts = 0.0;
    double focused = 0.0;
    for (auto _ : state) {
        testing::BenchSettings settings;
        settings.start_target_counts = best_focus_target + static_cast<int>(state.range(0));
        settings.backlash_counts = 300;
        settings.noise_levels = 3.0;
        testing::FocusBench bench(settings);
        const auto started = std::chrono::steady_clock::now();
        bench.startAutoFocus();
        bench.run(run_limit_ms, [&](int elapsed_ms) {
            std::this_thread::sleep_until(started + std::chrono::milliseconds(elapsed_ms));
        });
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
        state.SetIterationTime(took.count());
        error_counts = bench.physicalTargetCounts() - best_focus_target;
        focused = bench.autoFocus().end() == AutoFocusEnd::Focused ? 1.0 : 0.0;
    }
    state.counters["error_counts"] = error_counts;
    state.counters["focused"] = focused;
}
// Eight starts within the first sweep's reach (9 depths of focus, 4956 counts), and 60 500
// counts (90 mm of target travel) either side.
BENCHMARK(BM_AutoFocusOnTheBench)
    ->Arg(-4000)
    ->Arg(-3000)
    ->Arg(-1500)
    ->Arg(-500)
    ->Arg(0)
    ->Arg(1000)
    ->Arg(2500)
    ->Arg(4000)
    ->Arg(-60500)
    ->Arg(60500)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

// Where the measure area stands: where the window puts it at start-up (the top left corner), the
// picture's centre, and the opposite corner.
constexpr MeasureArea landing_areas[] = {
    {0, 1, 100, 100}, {750, 550, 100, 100}, {1500, 1099, 100, 100}};

// Where auto focus lands, in bench time (not paced: the run's computing does not count), with
// 300 counts of play and noise of 3 grey levels: the arguments are the lens's astigmatism
// (counts between the H and V best focus), the measure area (0 start-up, 1 centre, 2 corner)
// and the start from the true best focus. The counters: whether it focused, the landing's
// error from midway between the true H and V best focus, the uncertainty it stated (one
// standard deviation) and the error in those, the H - V distance it read, and the run's time.
void BM_AutoFocusLanding(benchmark::State& state) {
    testing::BenchSettings settings;
    settings.astigmatism_counts = static_cast<int>(state.range(0));
    settings.area = landing_areas[state.range(1)];
    settings.start_target_counts = best_focus_target + static_cast<int>(state.range(2));
    settings.backlash_counts = 300;
    settings.noise_levels = 3.0;
    for (auto _ : state) {
        testing::FocusBench bench(settings);
        bench.startAutoFocus();
        bench.run(run_limit_ms);
        const AutoFocus& af = bench.autoFocus();
        const double error = bench.physicalTargetCounts() - best_focus_target;
        const double uncertainty = af.bestFit().uncertainty_counts;
        state.counters["focused"] = af.end() == AutoFocusEnd::Focused ? 1.0 : 0.0;
        state.counters["error_counts"] = error;
        state.counters["stated_counts"] = uncertainty;
        state.counters["error_in_stated"] = uncertainty > 0.0 ? error / uncertainty : 0.0;
        state.counters["h_less_v_counts"] =
            af.horizontalFit().peak_position_counts - af.verticalFit().peak_position_counts;
        state.counters["bench_s"] = bench.nowMs() / 1000.0;
    }
}
BENCHMARK(BM_AutoFocusLanding)
    ->ArgsProduct({{0, 400, 1000, 2000},
                   {0, 1, 2},
                   {-4000, -3000, -1500, -500, 0, 1000, 2500, 4000}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

} // namespace
} // namespace korvane
