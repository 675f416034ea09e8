#include "actuator/reply_parser.h"
#include "sim/test_target.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace korvane {
namespace {

// A status reply through the filter and the field scan, as on every receive event.
void BM_ReplyParse(benchmark::State& state) {
    const std::string reply = "`l123456`:14`\r\n";
    for (auto _ : state) {
        const ReplyFields fields = ScanReplyFields(clean(TrimReply(reply)));
        benchmark::DoNotOptimize(ParseReplyInteger(fields.position));
    }
}
BENCHMARK(BM_ReplyParse);

// One simulated camera picture, against copying the same bytes once.
void BM_TestTargetRender(benchmark::State& state) {
    TestTarget target(1600, 1200);
    std::vector<std::uint8_t> frame(1600 * 1200 * 3);
    for (auto _ : state) {
        target.render(static_cast<int>(state.range(0)), frame.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TestTargetRender)->Arg(0)->Arg(20)->Unit(benchmark::kMillisecond);

void BM_CopyFloor_Frame(benchmark::State& state) {
    std::vector<std::uint8_t> source(1600 * 1200 * 3, 1);
    std::vector<std::uint8_t> copy(source.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), source.data(), source.size());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CopyFloor_Frame)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace korvane
