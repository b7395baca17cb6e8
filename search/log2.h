#pragma once
#include <cstdint>

#include "text/extended.h"

namespace fractions::detail {

// log2 of a double, correctly rounded (to nearest, ties to even), computed
// by our own code on every platform. log2 0 is -infinity, log2 of +infinity
// is +infinity, NaN stays NaN and a negative argument gives NaN.
double log2double(double a);      // rounded to a double
extended log2extended(double x);  // rounded to a 64-bit significand

// The two ways there, for tests and benchmarks. Both take a finite positive
// x that is not a power of two and round log2 x to `bits` (53 or 64)
// significant bits: ±significand × 2^exponent, with bit bits - 1 set.
struct roundedlog {
    bool negative;
    std::uint64_t significand;
    int exponent;
};
// False where the evaluation's error bound does not prove the rounding.
bool fastlog2(double x, int bits, roundedlog &result);
// Exact, by interval squaring with more precision until the rounding is proven.
roundedlog exactlog2(double x, int bits);

}  // namespace fractions::detail
