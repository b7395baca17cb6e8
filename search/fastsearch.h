#pragma once
#include <cstdint>
#include <optional>

#include "searchstate.h"

namespace fractions::detail {

// Moves the search state over the walk steps ahead that provably record
// nothing, so that the plain step taken next is the one that may record.
// In the set of all integers this jumps straight to the next recording
// fraction (or over the run to the end of the set); in the smooth sets it
// takes the silent steps cheaply until the best error is small, then jumps
// likewise, to the next recording fraction or to the end of the table.
// Leaves the state alone wherever that is not proven safe: at the start of
// the walk, and for targets 0, infinite or not a number. The state afterwards is
// exactly the one the plain walk has after the same number of steps.
void skipsilentsteps(searchstate &s);

// The last row of a listing of the set of all integers, for the target and
// measure of m, that ends before the first row whose denominator is above
// `most`, or after the first one whose error is at most `within` in size, or
// at whichever of the two comes first: found without the rows before it, at
// the cost of a few steps per partial quotient. Nothing for a target 0,
// infinite or not a number, without either bound, or where no row with
// finite parts ends the listing (its walk would go on to the end of the
// set).
std::optional<resultrow> lastrowwithin(const errormeasure &m, std::optional<std::uint64_t> most,
                                       std::optional<double> within);

}  // namespace fractions::detail
