#pragma once

#include "records/check_record.h"

#include <ostream>

namespace korvane {

// The lens every sample check is of.
LensKey SampleLens();

// A check made from its sequence number alone: every field and row differs with it, and so
// do the numbers of marks (1 to 20) and zoom points (0 to 25), unless `largest` asks for 20
// marks and 25 points. A check made again from the same number is equal but for its id.
CheckRecord SampleCheck(int sequence, bool largest = false);

// The sequence number a sample check was made from.
int SampleSequenceOf(const CheckRecord& check);

// Every field, so that a failing comparison shows which differs.
void PrintTo(const CheckRecord& check, std::ostream* out);

} // namespace korvane
