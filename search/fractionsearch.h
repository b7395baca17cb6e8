#pragma once
#include "searchstate.h"

// One step of the walk: measure the current fraction, record it if it beats
// every earlier one, then advance (or end the search).
void walkstep(searchstate &s);

// One call of the search as the application makes it: records at most one
// row; does nothing once flag is set. The steps that cannot record are
// jumped over, so the state afterwards is the walk's after as many steps.
void getfraction(searchstate &s);

// The one search of a run, the application's entry to the search, and the
// call the application makes on it.
extern searchstate search;
void getfraction();
