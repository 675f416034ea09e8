#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

namespace korvane {

// The 50th and 99th percentiles and the slowest of the times a benchmark took, in milliseconds,
// as counters named `prefix` + "p50_ms", "p99_ms" and "max_ms"; none when there are no times.
inline void CountTimes(benchmark::State& state, std::vector<double>& times_ms,
                       const std::string& prefix = {}) {
    if (times_ms.empty()) {
        return;
    }
    std::sort(times_ms.begin(), times_ms.end());
    state.counters[prefix + "p50_ms"] = times_ms[times_ms.size() / 2];
    state.counters[prefix + "p99_ms"] = times_ms[times_ms.size() * 99 / 100];
    state.counters[prefix + "max_ms"] = times_ms.back();
}

} // namespace korvane
