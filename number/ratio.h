#pragma once
// Exact rational numbers for the parts of a text whose value is rational:
// n/d × 2^twos × 5^fives, with n/d in lowest terms, d > 0, and neither n
// nor d divisible by 2 or 5 (0 is n = 0 with no twos and no fives). The
// form is unique, and a decimal's exponent or a power of two is a count:
// 1e-300000 * 1e300000 costs what 1e-3 * 1e3 does.
#include <cstdint>
#include <optional>

#include "bigint.h"

namespace fractions::detail {

struct ratio {
    bigint n = 0;
    bigint d = 1;
    std::int64_t twos = 0, fives = 0;
};

// |log2 x| of every value computed is kept below this, exact or bounded:
// larger and smaller magnitudes are rejected before they are formed, so no
// exponent overflows and no power takes unbounded time.
constexpr std::int64_t magnitudebits = std::int64_t{1} << 20;

// An exact number is kept while n and d have at most this many bits in all
// and its magnitude is surely within the bound above; any other is bounded
// by intervals instead, so that one power cannot ask for gigabytes.
constexpr std::int64_t exactbits = 8192;

// n/d × 2^twos × 5^fives (d != 0) in the form above, or none when it is
// larger than that.
std::optional<ratio> makeratio(workmeter &w, bigint n, bigint d, std::int64_t twos = 0, std::int64_t fives = 0);

int signof(const ratio &a);
bool isinteger(const ratio &a);
bool isone(const ratio &a);
bool iszero(const ratio &a);
ratio negated(ratio a);

// The integer a where it is one of at most `limit` in magnitude.
std::optional<std::int64_t> smallinteger(const ratio &a, std::int64_t limit);
// The numerator and the denominator of a in lowest terms, where both are
// at most `limit`.
struct smallfraction {
    std::int64_t numerator, denominator;
};
std::optional<smallfraction> smallparts(const ratio &a, std::int64_t limit);
bool isodd(const ratio &a);  // an odd integer

std::optional<ratio> sum(workmeter &w, const ratio &a, const ratio &b);
std::optional<ratio> difference(workmeter &w, const ratio &a, const ratio &b);
std::optional<ratio> product(workmeter &w, const ratio &a, const ratio &b);
std::optional<ratio> quotient(workmeter &w, const ratio &a, const ratio &b);  // b != 0

// a^k for an integer k (a != 0 when k <= 0), or none when too large.
std::optional<ratio> integerpower(workmeter &w, const ratio &a, const ratio &k);

// The rational q-th root of a where there is one (q >= 1; a >= 0 unless q
// is odd).
std::optional<ratio> exactroot(workmeter &w, const ratio &a, std::int64_t q);

// The integer k with a = base^k (base 2 or 10, a > 0), where there is one.
std::optional<std::int64_t> exactlog(const ratio &a, unsigned base);

}  // namespace fractions::detail
