#pragma once

#include <gtest/gtest.h>
#include <hwy/highway.h>
#include <hwy/targets.h>

namespace korvane {

// Runs `check` once for every instruction set the vector kernels were built for that this
// processor has (without AVX2 among them), the kernels' run-time choice held to that one; then
// the choice is free again.
template <class Check> void ForEachSimdTarget(Check&& check) {
    const auto targets = hwy::SupportedAndGeneratedTargets();
    ASSERT_FALSE(targets.empty());
    for (const auto target : targets) {
        hwy::SetSupportedTargetsForTest(target);
        SCOPED_TRACE(hwy::TargetName(target));
        check();
    }
    hwy::SetSupportedTargetsForTest(0);
}

} // namespace korvane
