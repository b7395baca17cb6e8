#pragma once
#include <cstdint>
#include <optional>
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

// The smooth sets as 0 to 4; -1 for the set of all integers.
constexpr int smoothsets = 5;
int smoothindex(numberset set);

// The table of a smooth set; nullptr for the set of all integers.
const std::vector<double> *smoothtable(numberset set);

// The dialogue's codes, read once where an answer comes in: sets 1 to 6 and
// measures 0 (linear) and 1 (logarithmic), by exact equality (2.0 is set 2,
// 2.5 none); nothing for any other code.
std::optional<numberset> setofcode(double code);
std::optional<measurekind> measureofcode(double code);

// The names the status line gives them.
const char *setlabel(numberset set);
const char *measurelabel(measurekind kind);

// Move number1 (numerator) or number2 (denominator) to the next member of the
// chosen set, or set flag when the set is exhausted.
void advancenumerator(searchstate &s);
void advancedenominator(searchstate &s);
