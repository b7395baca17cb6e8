#pragma once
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

}  // namespace fractions::detail
