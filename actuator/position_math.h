#pragma once

#include "common/korvane_state.h"

#include <string>

namespace korvane {

// Counts per fine unit of the focus scale.
inline constexpr long double FineStepCounts = 26.8855L;
// The focus distance lies this far beyond the target distance, mm.
inline constexpr long double FocusDistanceOffsetMm = 7.25L;

// Sets the mount lengths from the macro setting: 166 and 636 mm, or 66 and 536 in macro mode.
void MODDistance(KorvaneState& state);
// The mount length of the mount position read now, mm.
int ModLength(const KorvaneState& state);

// 800 - counts x SpindleRes + mount length; at exactly 0 counts the mount length alone.
double CalcEncoderToDistance(const KorvaneState& state, int EncoderPos);
// The target distance in mm of a target location.
double CalcTargetToDistance(const KorvaneState& state, int EncoderPos);
// The target location at which the focus scale shows the focus distance `Distance` (mm).
int CalcDistanceToTarget(const KorvaneState& state, double Distance);

// Sets Feet and Inches of a distance in metres (the inch divisor is 0.0833; 12" carries into
// the feet).
void MeterToFeet(KorvaneState& state, double Meter);
double FeetToMeter(int Feet, int inch);

// Block (1-based) and fine position of a target location.
void CalcEncoderToFocusDraw(KorvaneState& state, int EncoderPos);
// The target location of the current block and fine position, in steps of 27 counts back
// from the block's end.
void CalcTargetLoc(KorvaneState& state);

// The preset entry of a row in the current bank and scale; an empty entry when the row or
// the bank lies outside the table.
const AfstandRecord& CurrentPresetEntry(const KorvaneState& state, int row);
// The back-focus offset in counts from the current preset, or from infinity.
void CalcOffsetValue(KorvaneState& state);
// The nearest collimator preset with "<" or ">"; empty when no preset needs the collimator lens.
std::string PositionEstimation(const KorvaneState& state, int Target);

} // namespace korvane
