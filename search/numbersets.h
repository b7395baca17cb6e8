#pragma once
#include <cstdint>
#include <vector>

#include "searchstate.h"

// Largest member of every set that is still exact as a double.
constexpr double setlimit = 9007199254740992.0;  // 2^53
constexpr auto setlimitinteger = static_cast<std::uint64_t>(setlimit);

// The p-smooth tables: slot 0 holds 0.0, slots 1 to N the p-smooth integers
// from 1 to 2^53 in ascending order, slot N + 1 holds 0.0 again. Each is
// made the first time it is asked for, so a run pays only for its own set.
const std::vector<double> &_3smooth();
const std::vector<double> &_5smooth();
const std::vector<double> &_7smooth();
const std::vector<double> &_11smooth();
const std::vector<double> &_13smooth();

// The table layout above for the p-smooth numbers, p one of 3, 5, 7, 11, 13.
std::vector<double> generatesmooth(std::uint64_t largestprime);

// The smooth sets' codes 2 to 6 as 0 to 4; -1 for set 1 (all integers) and
// any other code.
constexpr int smoothsets = 5;
int smoothindex(double numtype);

// The table of set codes 2 to 6; nullptr for set 1 (all integers) and any other code.
const std::vector<double> *smoothtable(double numtype);

// Move number1 (numerator) or number2 (denominator) to the next member of the
// chosen set, or set flag when the set is exhausted.
void advancenumerator(searchstate &s);
void advancedenominator(searchstate &s);
