#pragma once

namespace korvane {

// Which code a pixel kernel runs: the vector code chosen at run time for the processor, or the
// plain loops that stay the reference the vector code is tested against.
enum class KernelPath { Vector, Scalar };

} // namespace korvane
