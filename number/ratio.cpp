#include "ratio.h"

#include <algorithm>
#include <utility>

namespace fractions::detail {

namespace {

// The counts of twos and fives are kept within ±2^31, so that every
// estimate and product of counts below fits 64 bits.
constexpr std::int64_t countlimit = std::int64_t{1} << 31;
// log2 5 < 2.321928095 < log2 5 + 2^-32: the magnitude of 5^k within 1/2
// for |k| <= 2^31.
constexpr std::int64_t log2fivenano = 2321928095;
constexpr std::int64_t nano = 1000000000;
// |log2 x - estimate| < 2.5 (bits of n and d, the truncation, the constant):
// an exact value keeps this much room below the magnitude bound.
constexpr std::int64_t estimatemargin = 4;
// A sum's terms may grow this far before the sum, as room for cancellation.
constexpr std::int64_t sumbits = 2 * exactbits;
// 5^27 < 2^63: the factors 5 are taken out 27 at a time first.
constexpr std::uint64_t fivechunk = 7450580596923828125u;
constexpr std::int64_t fivechunkcount = 27;

std::int64_t magnitude(std::int64_t k) { return k < 0 ? -k : k; }

// An upper bound on the bits of 5^k, k >= 0 (log2 5 < 7/3).
std::int64_t fivebits(std::int64_t k) { return (7 * k + 2) / 3; }

std::int64_t estimatedlog2(const ratio &r) {
    return bitlength(r.n) - bitlength(r.d) + r.twos + r.fives * log2fivenano / nano;
}

bool fits(const ratio &r) {
    if (r.n == 0) return true;
    if (bitlength(r.n) + bitlength(r.d) > exactbits) return false;
    if (magnitude(r.twos) > countlimit || magnitude(r.fives) > countlimit) return false;
    return magnitude(estimatedlog2(r)) <= magnitudebits - estimatemargin;
}

std::optional<ratio> checked(ratio r) {
    if (!fits(r)) return std::nullopt;
    return r;
}

// Takes the factors 2 and 5 out of m > 0 and counts them.
void takefactors(workmeter &w, bigint &m, std::int64_t &twos, std::int64_t &fives) {
    const auto z = static_cast<std::int64_t>(boost::multiprecision::lsb(m));
    m >>= static_cast<unsigned>(z);
    twos = z;
    fives = 0;
    bigint q, r;
    for (const auto &[divisor, count] : {std::pair{fivechunk, fivechunkcount}, std::pair{std::uint64_t{5}, std::int64_t{1}}}) {
        const bigint by = divisor;
        for (;;) {
            chargequotient(w, m, by);
            divide_qr(m, by, q, r);
            if (r != 0) break;
            m = std::move(q);
            fives += count;
        }
    }
}

// m × 2^twos × 5^fives for twos, fives >= 0, where it has at most 64 bits.
std::optional<bigint> scaledsmall(const bigint &m, std::int64_t twos, std::int64_t fives) {
    if (m == 0) return bigint(0);
    if (bitlength(m) + twos + fivebits(fives) > 66) return std::nullopt;
    return (m << static_cast<unsigned>(twos)) * pow(bigint(5), static_cast<unsigned>(fives));
}

std::optional<std::int64_t> withinlimit(const std::optional<bigint> &x, std::int64_t limit) {
    if (!x || abs(*x) > limit) return std::nullopt;
    return static_cast<std::int64_t>(*x);
}

// floor(root) of a positive integer if it is an exact q-th power.
std::optional<bigint> exactintegerroot(workmeter &w, const bigint &x, std::uint32_t q) {
    const bigint r = integerroot(w, x, q);
    if (pow(r, q) != x) return std::nullopt;
    return r;
}

// m × 5^k for k >= 0, the term of a sum aligned to the lower counts.
bigint aligned(workmeter &w, const bigint &m, std::int64_t twos, std::int64_t fives) {
    bigint x = m << static_cast<unsigned>(twos);
    if (fives == 0) return x;
    const bigint p = pow(bigint(5), static_cast<unsigned>(fives));
    chargeproduct(w, x, p);
    return x * p;
}

}  // namespace

std::optional<ratio> makeratio(workmeter &w, bigint n, bigint d, std::int64_t twos, std::int64_t fives) {
    if (n == 0) return ratio{};
    if (magnitude(twos) > countlimit || magnitude(fives) > countlimit) return std::nullopt;
    const bool negativevalue = (n < 0) != (d < 0);
    n = abs(n);
    d = abs(d);
    std::int64_t ntwos, nfives, dtwos, dfives;
    takefactors(w, n, ntwos, nfives);
    takefactors(w, d, dtwos, dfives);
    chargegcd(w, n, d);
    const bigint g = gcd(n, d);
    if (g != 1) {
        n /= g;
        d /= g;
    }
    if (negativevalue) n = -n;
    return checked({std::move(n), std::move(d), twos + ntwos - dtwos, fives + nfives - dfives});
}

int signof(const ratio &a) { return a.n > 0 ? 1 : a.n < 0 ? -1 : 0; }
bool isinteger(const ratio &a) { return a.d == 1 && a.twos >= 0 && a.fives >= 0; }
bool isone(const ratio &a) { return a.n == 1 && a.d == 1 && a.twos == 0 && a.fives == 0; }
bool iszero(const ratio &a) { return a.n == 0; }
// n is odd in the form, so an integer is odd where it has no twos.
bool isodd(const ratio &a) { return a.n != 0 && isinteger(a) && a.twos == 0; }

ratio negated(ratio a) {
    a.n = -a.n;
    return a;
}

std::optional<std::int64_t> smallinteger(const ratio &a, std::int64_t limit) {
    if (!isinteger(a)) return std::nullopt;
    return withinlimit(scaledsmall(a.n, a.twos, a.fives), limit);
}

std::optional<smallfraction> smallparts(const ratio &a, std::int64_t limit) {
    const auto n = withinlimit(scaledsmall(a.n, std::max<std::int64_t>(a.twos, 0), std::max<std::int64_t>(a.fives, 0)), limit);
    const auto d = withinlimit(scaledsmall(a.d, std::max<std::int64_t>(-a.twos, 0), std::max<std::int64_t>(-a.fives, 0)), limit);
    if (!n || !d) return std::nullopt;
    return smallfraction{*n, *d};
}

std::optional<ratio> sum(workmeter &w, const ratio &a, const ratio &b) {
    if (a.n == 0) return b;
    if (b.n == 0) return a;
    const std::int64_t twos = std::min(a.twos, b.twos), fives = std::min(a.fives, b.fives);
    // The size of each term, estimated before it is formed.
    for (const auto &[x, y] : {std::pair{&a, &b}, std::pair{&b, &a}}) {
        if (bitlength(x->n) + bitlength(y->d) + x->twos - twos + fivebits(x->fives - fives) > sumbits) return std::nullopt;
    }
    chargeproduct(w, a.n, b.d);
    chargeproduct(w, b.n, a.d);
    chargeproduct(w, a.d, b.d);
    bigint n = aligned(w, a.n * b.d, a.twos - twos, a.fives - fives) + aligned(w, b.n * a.d, b.twos - twos, b.fives - fives);
    return makeratio(w, std::move(n), a.d * b.d, twos, fives);
}

std::optional<ratio> difference(workmeter &w, const ratio &a, const ratio &b) { return sum(w, a, negated(b)); }

std::optional<ratio> product(workmeter &w, const ratio &a, const ratio &b) {
    chargeproduct(w, a.n, b.n);
    chargeproduct(w, a.d, b.d);
    return makeratio(w, a.n * b.n, a.d * b.d, a.twos + b.twos, a.fives + b.fives);
}

std::optional<ratio> quotient(workmeter &w, const ratio &a, const ratio &b) {
    chargeproduct(w, a.n, b.d);
    chargeproduct(w, a.d, b.n);
    return makeratio(w, a.n * b.d, a.d * b.n, a.twos - b.twos, a.fives - b.fives);
}

std::optional<ratio> integerpower(workmeter &w, const ratio &a, const ratio &k) {
    if (k.n == 0) return ratio{1, 1};
    if (abs(a.n) == 1 && a.d == 1 && a.twos == 0 && a.fives == 0) return ratio{a.n < 0 && isodd(k) ? -1 : 1, 1};
    // The size of the power, estimated before it is computed.
    const auto power = smallinteger(k, countlimit);
    if (!power) return std::nullopt;
    const std::int64_t e = magnitude(*power);
    if (e * (bitlength(a.n) + bitlength(a.d)) > exactbits) return std::nullopt;
    if (e * magnitude(a.twos) > countlimit || e * magnitude(a.fives) > countlimit) return std::nullopt;
    bigint n = pow(a.n, static_cast<unsigned>(e)), d = pow(a.d, static_cast<unsigned>(e));
    chargeproduct(w, n, d);
    // Powers of coprime numbers are coprime, and have no new factor 2 or 5.
    if (*power < 0) {
        std::swap(n, d);
        if (d < 0) {
            n = -n;
            d = -d;
        }
    }
    return checked({std::move(n), std::move(d), a.twos * *power, a.fives * *power});
}

std::optional<ratio> exactroot(workmeter &w, const ratio &a, std::int64_t q) {
    if (a.n == 0 || isone(a) || q == 1) return a;
    if (a.twos % q != 0 || a.fives % q != 0) return std::nullopt;
    ratio root{1, 1, a.twos / q, a.fives / q};
    // A q-th power of an integer other than 0 and 1 has more than q bits.
    if (q > exactbits) {
        if (abs(a.n) != 1 || a.d != 1) return std::nullopt;
    } else {
        const auto n = exactintegerroot(w, abs(a.n), static_cast<std::uint32_t>(q));
        if (!n) return std::nullopt;
        const auto d = exactintegerroot(w, a.d, static_cast<std::uint32_t>(q));
        if (!d) return std::nullopt;
        root.n = *n;
        root.d = *d;
    }
    if (a.n < 0) root.n = -root.n;
    return root;
}

std::optional<std::int64_t> exactlog(const ratio &a, unsigned base) {
    if (a.n != 1 || a.d != 1) return std::nullopt;
    if (base == 2 && a.fives == 0) return a.twos;
    if (base == 10 && a.twos == a.fives) return a.twos;
    return std::nullopt;
}

}  // namespace fractions::detail
