#pragma once
#include <cmath>

#include "text/extended.h"

// Logarithmic errors count units of 1e-11 cent: 1200 cents to the octave.
constexpr long double logunitsperoctave = 120000000000000.0L;
constexpr long double logunitspercent = 100000000000.0L;

inline long double extendedquotient(double number1, double number2) {
    return static_cast<long double>(number1) / static_cast<long double>(number2);
}

// The walk's choice of advance: |n/d| (extended) below |target|, false for NaN.
inline bool quotientbelow(double number1, double number2, double target) {
    return std::fabs(extendedquotient(number1, number2)) <
           std::fabs(static_cast<long double>(target));
}

// (log2 |q| - log2 |target|) in log units, before rounding: |q| and its log2
// are stored as doubles, log2 |target| stays extended.
inline long double logdifference(long double q, double target) {
    // One search measures every fraction against the same target: its log2,
    // the dearer half of the work, is kept for the next call.
    static double lasttarget = NAN;
    static long double l2 = NAN;
    if (!(target == lasttarget)) {
        lasttarget = target;
        l2 = std::log2(static_cast<long double>(std::fabs(target)));
    }
    const double a = static_cast<double>(std::fabs(q));
    const double l1 = static_cast<double>(std::log2(static_cast<long double>(a)));
    return (static_cast<long double>(l1) - l2) * logunitsperoctave;
}

inline bool islogarithmic(double errortype) { return errortype == 1.0; }
