#pragma once

#include <cmath>
#include <cstdint>

namespace korvane {

// Round to the nearest integer, halves to even (the default floating-point rounding mode).
inline std::int64_t Round(long double value) { return std::llrint(value); }

// Drop the fraction, toward zero.
inline std::int64_t Trunc(long double value) { return static_cast<std::int64_t>(std::trunc(value)); }

// Integer division toward zero (what C++ '/' does on integers, spelled out for readers).
inline constexpr int Div(int numerator, int denominator) { return numerator / denominator; }

} // namespace korvane
