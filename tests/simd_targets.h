#pragma once

#include <gtest/gtest.h>
#include <hwy/highway.h>
#include <hwy/targets.h>

#include <cstdint>
#include <string>

namespace korvane {

// Runs `check` once for every instruction set this processor has that the kernel under test
// was built for (`built_for`, Highway's target bits; all of them unless a kernel leaves some
// out), the kernels' run-time choice held to that one; then the choice is free again. The names
// of those run are kept as the test's property "simd_targets", so that a run on another
// processor can show what it covered.
template <class Check> void ForEachSimdTarget(Check&& check, std::int64_t built_for = ~0LL) {
    int runs = 0;
    std::string names;
    for (const auto target : hwy::SupportedAndGeneratedTargets()) {
        if ((target & built_for) == 0) {
            continue;
        }
        hwy::SetSupportedTargetsForTest(target);
        SCOPED_TRACE(hwy::TargetName(target));
        check();
        ++runs;
        names += names.empty() ? "" : " ";
        names += hwy::TargetName(target);
    }
    hwy::SetSupportedTargetsForTest(0);
    ::testing::Test::RecordProperty("simd_targets", names);
    ASSERT_GT(runs, 0);
}

} // namespace korvane
