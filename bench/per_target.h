#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <string>

namespace korvane {

// Registers `name/<instruction set>` for each instruction set in `targets` (Highway's target
// bits) that this processor has, `run` timed with the kernels' run-time choice held to that
// one, so the sets can be compared in one run.
void RegisterPerTarget(const std::string& name, std::int64_t targets,
                       std::function<void(benchmark::State&)> run, benchmark::TimeUnit unit);

} // namespace korvane
