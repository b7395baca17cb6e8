#pragma once
#include <cmath>

#include "searchstate.h"
#include "text/extended.h"

namespace fractions::detail {

// Logarithmic errors count units of 1e-11 cent: 1200 cents to the octave.
// Both exact as doubles, and so as extended values.
constexpr double logunitsperoctave = 120000000000000.0;
constexpr double logunitspercent = 100000000000.0;

inline extended extendedquotient(double number1, double number2) {
    return static_cast<extended>(number1) / static_cast<extended>(number2);
}

// The walk's choice of advance: the extended quotient's magnitude below
// |target|, false for NaN.
inline bool quotientbelow(extended q, double target) {
    return absolute(q) < absolute(static_cast<extended>(target));
}
inline bool quotientbelow(double number1, double number2, double target) {
    return quotientbelow(extendedquotient(number1, number2), target);
}

// The measure of an error against target, log2 |target| made once.
errormeasure measureof(double target, measurekind kind);

// (log2 |q| - log2 |target|) in log units, before rounding: |q| and its log2
// are rounded to doubles, log2 |target| to a 64-bit significand; both logs
// correctly rounded, so that the digits are the same on every processor.
extended logdifference(const errormeasure &m, extended q);

// The error of number1/number2 as the walk measures it (linear difference,
// or units of 1e-11 cent), with the extended rounding the digits depend on,
// from its extended quotient q.
double quotienterror(const errormeasure &m, extended q);
// The same, leaving in difference the signed error it measured (q - target,
// or the logdifference), from which a row's error is made without a second
// log2.
double quotienterror(const errormeasure &m, extended q, extended &difference);
inline double fractionerror(const errormeasure &m, double number1, double number2) {
    return quotienterror(m, extendedquotient(number1, number2));
}

}  // namespace fractions::detail
