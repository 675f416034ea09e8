#include "focus/best_focus_fit.h"
#include "tests/focus/synthetic_curves.h"

#include <benchmark/benchmark.h>

namespace korvane {
namespace {

// The fit over a full sweep of 300 noisy points, as after each auto-focus sweep and on every
// redraw of the through-focus view.
void BM_BestFocusFit(benchmark::State& state) {
    testing::CurveSpec spec;
    spec.shape = testing::CurveShape::Lorentzian;
    spec.points = 300;
    spec.step_counts = 30;
    spec.first_counts = 295500;
    spec.noise = 0.03;
    const auto curve = testing::MakeCurve(spec);
    for (auto _ : state) {
        const FocusFit fit = FitBestFocus(curve);
        benchmark::DoNotOptimize(fit.peak_position_counts);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(curve.size()));
}
BENCHMARK(BM_BestFocusFit)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace korvane
