#include "fractionsearch.h"

#include "fastsearch.h"
#include "measure.h"
#include "numbersets.h"
#include "resultrows.h"

searchstate search;

double fractionerror(double number1, double number2, double target, double errortype) {
    const long double q = extendedquotient(number1, number2);
    if (islogarithmic(errortype)) {
        const long double x = logdifference(q, target);
        return std::round(static_cast<double>(std::fabs(x)));
    }
    const double e = static_cast<double>(std::fabs(q - static_cast<long double>(target)));
    return std::isnan(e) ? 0.0 : e;
}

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

void walkstep() {
    searchstate &s = search;
    ++s.steps;
    const double e = fractionerror(s.number1, s.number2, s.target, s.errortype);
    if (s.lasterror > e) {
        s.lasterror = e;
        s.recordsteps.push_back(s.steps);
        appendrow();
    }
    if (s.number1 == 0.0 && s.number2 == 0.0) {
        startwalk(s);
    } else if (quotientbelow(s.number1, s.number2, s.target)) {
        advancenumerator();
    } else {
        advancedenominator();
    }
    if (s.lasterror == 0.0) s.flag = true;
    // No fraction has a finite logarithmic distance from zero, so nothing can
    // ever be recorded: end here instead of walking (or restarting) forever.
    if (islogarithmic(s.errortype) && s.target == 0.0) s.flag = true;
}

void getfraction() {
    if (search.flag) return;
    skipsilentsteps();
    walkstep();
}
