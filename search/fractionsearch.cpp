#include "fractionsearch.h"

#include "fastsearch.h"
#include "measure.h"
#include "numbersets.h"
#include "resultrows.h"

namespace fractions::detail {

namespace {

// Zero over zero starts the walk: from 1/0 above one, from 0/1 otherwise.
void startwalk(searchstate &s) {
    s.lasterror = INFINITY;
    if (std::fabs(s.target) > 1.0) {
        s.number1 = s.target < 0 ? -1.0 : 1.0;
        s.counter2 = 2;
    } else {
        s.number2 = 1.0;
        s.counter3 = 2;
    }
}

}  // namespace

searchstate opensearch(double target, numberset numtype, measurekind errortype) {
    searchstate s;
    s.target = target;
    s.numtype = numtype;
    s.errortype = errortype;
    s.measure = measureof(target, errortype);
    s.table = settableof(numtype);
    return s;
}

void walkstep(searchstate &s) {
    ++s.steps;
    // One division both measures the fraction and chooses the advance.
    const extended q = extendedquotient(s.number1, s.number2);
    extended difference;
    const double e = quotienterror(s.measure, q, difference);
    if (s.lasterror > e) {
        s.lasterror = e;
        appendrow(s, q, difference);
    }
    if (s.number1 == 0.0 && s.number2 == 0.0) {
        startwalk(s);
    } else if (quotientbelow(q, s.target)) {
        advancenumerator(s);
    } else {
        advancedenominator(s);
    }
    if (s.lasterror == 0.0) s.flag = true;
    // No fraction has a finite logarithmic distance from zero, so nothing can
    // ever be recorded: end here instead of walking (or restarting) forever.
    if (s.measure.logarithmic && s.target == 0.0) s.flag = true;
}

void getfraction(searchstate &s) {
    if (s.flag) return;
    skipsilentsteps(s);
    walkstep(s);
}

}  // namespace fractions::detail
