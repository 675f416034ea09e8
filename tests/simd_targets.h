#pragma once

#include <gtest/gtest.h>
#include <hwy/highway.h>
#include <hwy/targets.h>

#include <cstdint>

namespace korvane {

// Runs `check` once for every instruction set this processor has that the kernel under test
// was built for (`built_for`, Highway's target bits; all of them unless a kernel leaves some
// out), the kernels' run-time choice held to that one; then the choice is free again.
template <class Check> void ForEachSimdTarget(Check&& check, std::int64_t built_for = ~0LL) {
    int runs = 0;
    for (const auto target : hwy::SupportedAndGeneratedTargets()) {
        if ((target & built_for) == 0) {
            continue;
        }
        hwy::SetSupportedTargetsForTest(target);
        SCOPED_TRACE(hwy::TargetName(target));
        check();
        ++runs;
    }
    hwy::SetSupportedTargetsForTest(0);
    ASSERT_GT(runs, 0);
}

} // namespace korvane
