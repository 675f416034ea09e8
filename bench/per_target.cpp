/*
 * Registers one benchmark per instruction set that this build generated, this processor supports
 * and the caller's mask names, each pinning Highway's dispatch to that set while it runs.
 */
#include "bench/per_target.h"

#include <hwy/highway.h>
#include <hwy/targets.h>

#include <utility>

namespace korvane {

void RegisterPerTarget(const std::string& name, std::int64_t targets,
                       std::function<void(benchmark::State&)> run, benchmark::TimeUnit unit) {
    for (const std::int64_t target : hwy::SupportedAndGeneratedTargets()) {
        if ((target & targets) == 0) {
            continue;
        }
        benchmark::RegisterBenchmark((name + "/" + hwy::TargetName(target)).c_str(),
                                     [target, run](benchmark::State& state) {
                                         // Held for the whole run, so every dispatched kernel
                                         // takes this set; passing 0 afterwards returns Highway to
                                         // its own detection.
                                         hwy::SetSupportedTargetsForTest(target);
                                         run(state);
                                         hwy::SetSupportedTargetsForTest(0);
                                     })
            ->Unit(unit);
    }
}

} // namespace korvane
