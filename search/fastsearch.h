#pragma once

// In the set of all integers, moves the search state over the walk steps
// ahead that provably record nothing, so that the next step the walk takes
// is the one that records the next row (or the run to the end of the set is
// passed at once). Leaves the state alone wherever a jump is not proven safe:
// in the smooth sets, at the start of the walk, and for targets 0, infinite
// or not a number. The state after a jump is exactly the one the plain walk
// reaches after the same number of steps.
void skipsilentsteps();
