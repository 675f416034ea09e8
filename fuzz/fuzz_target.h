#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// The entry point libFuzzer calls once per input; without libFuzzer, corpus_driver.cpp calls it
// once per corpus file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace korvane {

// Stops at a broken property: libFuzzer keeps the input as a crash, a corpus test fails.
inline void CheckProperty(bool holds, const char* property) {
    if (!holds) {
        std::fprintf(stderr, "broken: %s\n", property);
        std::abort();
    }
}

} // namespace korvane
