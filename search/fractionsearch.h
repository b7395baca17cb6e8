#pragma once
#include "searchstate.h"

namespace fractions::detail {

// A fresh search for the answers: the set's table and the measure made (or
// found made) once, here; nothing walked yet.
searchstate opensearch(double target, numberset numtype, measurekind errortype);

// One step of the walk: measure the current fraction, record it if it beats
// every earlier one, then advance (or end the search).
void walkstep(searchstate &s);

// One call of the search as the application makes it: records at most one
// row; does nothing once flag is set. The steps that cannot record are
// jumped over, so the state afterwards is the walk's after as many steps.
void getfraction(searchstate &s);

}  // namespace fractions::detail
