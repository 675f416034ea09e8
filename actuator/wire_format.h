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

// The run velocity of an end-stop run by its code: 1 slow, 2 fast, others as given.
int RunVelocity(int code);
// The speed of a move by its code: 1, 2, 9 and 10 are defined; others are sent as given.
int MoveSpeed(int code);

} // namespace korvane
