#include "actuator/reply_parser.h"
#include "sim/test_target.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdint>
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

// One simulated camera picture, sharp and blurred.
void BM_TestTargetRender(benchmark::State& state) {
    TestTarget target(1600, 1200);
    std::vector<std::uint8_t> frame(1600 * 1200 * 3);
    for (auto _ : state) {
        target.render(static_cast<int>(state.range(0)), frame.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TestTargetRender)->Arg(0)->Arg(20)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace korvane

// The window and the drawings need a Qt application; without a display it runs offscreen.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
