#pragma once

#include "common/records.h"

#include <string>

namespace korvane {

// Command letters of the actuator controller.
inline constexpr char CommandReset = 'k';
inline constexpr char CommandPoll = ':';
inline constexpr char CommandRun = 'Q';
inline constexpr char CommandMove = 'M';
inline constexpr char CommandStop = 'E';
inline constexpr char CommandZero = 'Z';

// One command line: the letter, parameters 1..Lengte in decimal separated by ",", then CR.
std::string FormatCommand(char Commando, const SendStringArray& SendString, int Lengte);

// The codes of the end-stop runs: the slow second run of homing, and the fast first.
inline constexpr int RunCodeSlow = 1;
inline constexpr int RunCodeFast = 2;
// The run velocity of an end-stop run by its code: slow -100, fast -2400 (toward the end stop),
// other codes sent as the velocity.
int RunVelocity(int code);
// The speed of a move by its code: 1, 2, 9 and 10 are defined; others are sent as given.
int MoveSpeed(int code);
// A move's speed value carries the carriage this many counts a second.
inline constexpr double CountsPerSecondPerSpeedValue = 10.0;
// The speed value, sent as a move's code, of a constant-speed move of this many counts a second:
// at least 11, so that it is never taken for one of the defined codes.
int SweepSpeedCode(double counts_per_second);

} // namespace korvane
