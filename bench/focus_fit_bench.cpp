#include "focus/best_focus_fit.h"
#include "tests/focus/synthetic_curves.h"

#include <benchmark/benchmark.h>

namespace korvane {
namespace {

// The fit over a full sweep of 300 noisy points, as after each auto-focus sweep and on every
// redraw of the through-focus view.
void BM_BestFocusFit(benchmark::State& state) {
    testing::CurveDesign design;
    design.shape = testing::CurveShape::Lorentzian;
    design.points = 300;
    design.step_counts = 30;
    design.first_counts = 295500;
    design.noise = 0.03;
    const auto curve = testing::MakeCurve(design);
    for (auto _ : state) {
        const FocusFit fit = FitBestFocus(curve);
        benchmark::DoNotOptimize(fit.peak_position_counts);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(curve.size()));
}
BENCHMARK(BM_BestFocusFit)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace korvane
