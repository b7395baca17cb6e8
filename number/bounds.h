#pragma once
// Intervals with dyadic ends (m × 2^e), rounded outward: each operation's
// result contains the exact result of the same operation on every pair of
// values within its operands, at any precision. The precision decides only
// how narrow the result is; the rounding is decided once it is narrow enough.
#include <cstdint>
#include <optional>
#include <vector>

#include "bigint.h"
#include "ratio.h"

namespace fractions::detail {

struct dyadic {
    bigint m = 0;
    std::int64_t e = 0;
};

struct interval {
    dyadic lo, hi;
};

// The precision of one pass: significant bits kept in each end of a result,
// and the meter every product is charged to.
struct working {
    workmeter *work;
    std::int64_t bits;
};

// The constants, each made once per pass at its precision plus a margin
// that covers the largest multiple of ln 2 an argument reduction takes, and
// the reciprocals 1/(2j + 1) the series of ln takes, made once per pass.
struct constants {
    working at;
    std::optional<interval> ln2, ln10, pi, e, phi;
    std::vector<interval> oddreciprocals;
};

// The exponent of the leading bit plus 1: 2^(t-1) <= |x| < 2^t, x != 0.
std::int64_t topbit(const dyadic &x);
int signof(const dyadic &x);
int compare(const dyadic &a, const dyadic &b);

interval pointinterval(const dyadic &x);
interval ratiointerval(working at, const ratio &r);
bool iszero(const interval &a);          // exactly [0, 0]
bool containszero(const interval &a);    // lo <= 0 <= hi
bool positive(const interval &a);        // lo > 0
bool negative(const interval &a);        // hi < 0

interval negated(interval a);
interval scaled(interval a, std::int64_t k);  // × 2^k, exact
interval sum(working at, const interval &a, const interval &b);
interval difference(working at, const interval &a, const interval &b);
interval product(working at, const interval &a, const interval &b);
interval quotient(working at, const interval &a, const interval &b);  // 0 not in b
interval square(working at, const interval &a);
interval integerpower(working at, const interval &a, std::uint64_t k);  // k >= 1
interval squareroot(working at, const interval &a);                     // lo >= 0
interval cuberoot(working at, const interval &a);
// e^a for |a| below exponentlimit; ln a for lo > 0.
interval exponential(constants &k, const interval &a);
interval logarithm(constants &k, const interval &a);

interval ln2(constants &k);
interval ln10(constants &k);
interval pi(constants &k);
interval eulernumber(constants &k);
interval goldenratio(constants &k);

// e^x is taken for |x| < exponentlimit, a little past the magnitude bound
// (magnitudebits in ratio.h: 2^20 ln 2 = 726817.498...), so that a bound on
// x just below it is taken whole and its result checked; e^x for an x of
// at least exponentbeyondhalves / 2 = 726817.5 lies past the bound for sure.
constexpr std::int64_t exponentlimit = 726818;
constexpr std::int64_t exponentbeyondhalves = 1453635;

// A result checked against the magnitude bound: toolarge where every value
// in it is beyond 2^2^20 in magnitude, toosmall where every value is
// nonzero and below 2^-2^20; undecided where only an end is beyond (a
// narrower bound may decide). An end that is merely tiny (below 2^-2^20,
// with the other end above it or of the other sign) is moved outward to 0
// or to ±2^-2^20, which keeps the interval valid.
enum class range { inside, toolarge, toosmall, undecided };
range checkrange(interval &a);

}  // namespace fractions::detail
