#pragma once
// Exact rational numbers for the parts of a text whose value is rational:
// n/d in lowest terms with d > 0, of bounded size.
#include <cstdint>
#include <optional>

#include "bigint.h"

namespace fractions::detail {

struct ratio {
    bigint n = 0;
    bigint d = 1;
};

// An exact number is kept while its numerator and denominator have at most
// this many bits in all; a larger one is bounded by intervals instead, so
// that one power cannot ask for gigabytes.
constexpr std::int64_t exactbits = 8192;

// n/d reduced (d != 0), or none when it is larger than exactbits.
std::optional<ratio> makeratio(workmeter &w, bigint n, bigint d);

int signof(const ratio &a);
bool isinteger(const ratio &a);
bool isone(const ratio &a);
ratio negated(ratio a);

std::optional<ratio> sum(workmeter &w, const ratio &a, const ratio &b);
std::optional<ratio> difference(workmeter &w, const ratio &a, const ratio &b);
std::optional<ratio> product(workmeter &w, const ratio &a, const ratio &b);
std::optional<ratio> quotient(workmeter &w, const ratio &a, const ratio &b);  // b != 0

// a^k for an integer k (a != 0 when k <= 0), or none when too large.
std::optional<ratio> integerpower(workmeter &w, const ratio &a, const bigint &k);

// The rational q-th root of a where there is one (a >= 0 unless q is odd).
std::optional<ratio> exactroot(workmeter &w, const ratio &a, const bigint &q);

// The integer k with a = base^k (base 2 or 10, a > 0), where there is one.
std::optional<bigint> exactlog(workmeter &w, const ratio &a, unsigned base);

}  // namespace fractions::detail
