#include "bounds.h"

#include <algorithm>
#include <limits>

namespace fractions::detail {

namespace {

const dyadic zero{0, 0};
const dyadic one{1, 0};

// The constants carry this many bits more than the pass: an argument
// reduction subtracts up to 2^21 ln 2, whose error grows with the multiple.
constexpr std::int64_t constantmargin = 96;

bigint shifted(const bigint &m, std::int64_t s) { return m << static_cast<unsigned>(s); }

dyadic rounded(dyadic x, std::int64_t bits, bool up) {
    const std::int64_t length = bitlength(x.m);
    if (length > bits) {
        x.m = shiftrounded(x.m, length - bits, up);
        x.e += length - bits;
    }
    return x;
}

interval outward(const interval &a, std::int64_t bits) { return {rounded(a.lo, bits, false), rounded(a.hi, bits, true)}; }

dyadic exactsum(const dyadic &a, const dyadic &b) {
    const std::int64_t e = std::min(a.e, b.e);
    return {shifted(a.m, a.e - e) + shifted(b.m, b.e - e), e};
}

dyadic dyadicsum(working at, const dyadic &a, const dyadic &b, bool up) {
    chargesum(*at.work, a.m, b.m);
    if (a.m == 0) return rounded(b, at.bits, up);
    if (b.m == 0) return rounded(a, at.bits, up);
    const bool afirst = topbit(a) >= topbit(b);
    const dyadic &large = afirst ? a : b;
    const dyadic &small = afirst ? b : a;
    const std::int64_t floorbit = topbit(large) - at.bits - 2;
    if (topbit(small) >= floorbit) return rounded(exactsum(large, small), at.bits, up);
    // |small| < 2^floorbit, below every bit kept: it is replaced by
    // ±2^floorbit where it pushes the sum the way the rounding goes, and by
    // 0 where it pulls the other way; the bound stays on its side.
    if ((small.m > 0) != up) return rounded(large, at.bits, up);
    return rounded(exactsum(large, {small.m > 0 ? 1 : -1, floorbit}), at.bits, up);
}

dyadic dyadicproduct(working at, const dyadic &a, const dyadic &b, bool up) {
    chargeproduct(*at.work, a.m, b.m);
    return rounded({a.m * b.m, a.e + b.e}, at.bits, up);
}

dyadic dyadicquotient(working at, const dyadic &a, const dyadic &b, bool up) {
    if (a.m == 0) return zero;
    const bigint na = abs(a.m), nb = abs(b.m);
    // At least bits + 2 bits of quotient before the final rounding.
    const std::int64_t s = std::max<std::int64_t>(0, at.bits + 2 + bitlength(nb) - bitlength(na));
    const bigint scaledna = shifted(na, s);
    chargequotient(*at.work, scaledna, nb);
    bigint q, r;
    divide_qr(scaledna, nb, q, r);
    const bool negativeresult = (a.m < 0) != (b.m < 0);
    // Truncation moves a positive quotient down and a negative one up.
    if (r != 0 && up != negativeresult) ++q;
    // Two roundings the same way make one: floor(floor(x) / 2^k) = floor(x / 2^k).
    return rounded({negativeresult ? bigint(-q) : q, a.e - b.e - s}, at.bits, up);
}

// x^k for x >= 0, every product rounded the same way: monotone, so a bound.
dyadic dyadicpower(working at, dyadic x, std::uint64_t k, bool up) {
    dyadic result = one;
    for (;;) {
        if (k & 1) result = dyadicproduct(at, result, x, up);
        k >>= 1;
        if (k == 0) return result;
        x = dyadicproduct(at, x, x, up);
    }
}

// The q-th root (q = 2 or 3) of x, x >= 0 unless q is odd.
dyadic dyadicroot(working at, const dyadic &x, std::uint32_t q, bool up) {
    if (x.m == 0) return zero;
    const bool negativex = x.m < 0;
    const bigint magnitude = abs(x.m);
    // At least q (bits + 2) bits under the root, and an exponent that q divides.
    std::int64_t s = std::max<std::int64_t>(0, q * (at.bits + 2) - bitlength(magnitude));
    std::int64_t e = x.e - s;
    const std::int64_t excess = ((e % q) + q) % q;
    s += excess;
    e -= excess;
    const bigint radicand = shifted(magnitude, s);
    bigint root = integerroot(*at.work, radicand, q);
    if (pow(root, q) != radicand && up != negativex) ++root;
    return rounded({negativex ? bigint(-root) : root, e / q}, at.bits, up);
}

interval widened(const interval &a, const dyadic &by, working at) {
    return {dyadicsum(at, a.lo, {-by.m, by.e}, false), dyadicsum(at, a.hi, by, true)};
}

interval smallinteger(std::int64_t n) { return pointinterval({n, 0}); }

interval reciprocal(working at, std::int64_t n) { return quotient(at, pointinterval(one), smallinteger(n)); }

// The bound on |a|: |x| < 2^t for every x in a (the least int64 for [0, 0]).
std::int64_t magnitudetop(const interval &a) {
    std::int64_t t = std::numeric_limits<std::int64_t>::min();
    if (a.lo.m != 0) t = topbit(a.lo);
    if (a.hi.m != 0) t = std::max(t, topbit(a.hi));
    return t;
}

// floor(x + 1/2), for |x| < 2^62.
std::int64_t nearestinteger(const dyadic &x) {
    if (x.e >= 0) return static_cast<std::int64_t>(shifted(x.m, x.e));
    const bigint half = bigint(1) << static_cast<unsigned>(-x.e - 1);
    return static_cast<std::int64_t>(shiftrounded(x.m + half, -x.e, false));
}

std::int64_t squarerootof(std::int64_t n) {
    std::int64_t r = 0;
    while ((r + 1) * (r + 1) <= n) ++r;
    return r;
}

// e^x for a point x, |x| < exponentlimit. With n the integer nearest x / ln 2
// and r = x - n ln 2 (|r| about 0.35 at most; any n would keep the bound
// right), e^x = 2^n (e^t)^(2^s) for t = r / 2^s, s chosen from the bound
// on r so that |t| < 2^tau <= 2^-5, and e^t = sum t^j / j! for j < terms
// with a tail below 2 |t|^terms <= 2^(1 + tau terms), since every ratio of
// successive terms is at most |t| <= 1/2. Each squaring doubles the
// relative width: s + 32 guard bits cover it.
interval exppoint(working at, constants &k, const dyadic &x) {
    if (x.m == 0) return pointinterval(one);
    const std::int64_t halvings = std::max<std::int64_t>(4, squarerootof(at.bits));
    const working inner{at.work, at.bits + halvings + 32};
    const interval l2 = ln2(k);
    const std::int64_t n = nearestinteger(dyadicquotient(inner, x, l2.lo, false));
    const interval r = difference(inner, pointinterval(x), product(inner, smallinteger(n), l2));
    // |r| < 2^top, so |t| < 2^(-halvings - 1) whatever r came to.
    const std::int64_t s = halvings + std::max<std::int64_t>(0, magnitudetop(r) + 1);
    const interval t = scaled(r, -s);
    const std::int64_t tau = std::clamp<std::int64_t>(magnitudetop(t), -inner.bits, -1);
    const std::int64_t terms = (inner.bits + 1) / -tau + 2;
    interval h = pointinterval(one);
    for (std::int64_t j = terms - 1; j >= 1 && !at.work->over(); --j) {
        h = sum(inner, pointinterval(one), quotient(inner, product(inner, t, h), smallinteger(j)));
    }
    h = widened(h, {1, 1 + tau * terms}, inner);
    for (std::int64_t i = 0; i < s && !at.work->over(); ++i) h = square(inner, h);
    return outward(scaled(h, n), at.bits);
}

working constantprecision(const constants &k) { return {k.at.work, k.at.bits + constantmargin}; }

// 1/(2j + 1), made once per pass at the precision of its constants, the
// highest any ln of the pass is taken at.
const interval &oddreciprocal(constants &k, std::int64_t j) {
    const working at{k.at.work, constantprecision(k).bits + 32};
    while (static_cast<std::int64_t>(k.oddreciprocals.size()) <= j) {
        k.oddreciprocals.push_back(reciprocal(at, 2 * static_cast<std::int64_t>(k.oddreciprocals.size()) + 1));
    }
    return k.oddreciprocals[static_cast<std::size_t>(j)];
}

// ln x for a point x > 0. With x = y 2^n, y in [3/4, 3/2), and
// z = (y - 1) / (y + 1), |z| <= 1/5: ln x = n ln 2 + 2 z S, S = sum
// z^(2j) / (2j + 1) = 2 atanh(z) / (2z). S is taken to terms terms; with
// |z| < 2^tau <= 1/4 its tail is below z^(2 terms) / (1 - z^2)
// <= 2^(1 + 2 tau terms).
interval logpoint(working at, constants &k, const dyadic &x) {
    const working inner{at.work, at.bits + 32};
    std::int64_t n = topbit(x) - 1;
    const bigint magnitude = abs(x.m);
    const std::int64_t length = bitlength(magnitude);
    if (length >= 2 && bit_test(magnitude, static_cast<unsigned>(length - 2))) ++n;
    const dyadic y{x.m, x.e - n};
    const interval multiple = n == 0 ? pointinterval(zero) : product(inner, smallinteger(n), ln2(k));
    if (compare(y, one) == 0) return outward(multiple, at.bits);
    const interval z = quotient(inner, pointinterval(exactsum(y, {-1, 0})), pointinterval(exactsum(y, one)));
    const interval z2 = square(inner, z);
    // z^2 < 2^(2 tau) <= 1/4.
    const std::int64_t tau = std::clamp<std::int64_t>(magnitudetop(z), -inner.bits, -1);
    const std::int64_t terms = (inner.bits + 2) / (-2 * tau) + 2;
    interval h = oddreciprocal(k, terms - 1);
    for (std::int64_t j = terms - 2; j >= 0 && !at.work->over(); --j) {
        h = sum(inner, oddreciprocal(k, j), product(inner, z2, h));
    }
    h = widened(h, {1, 1 + 2 * tau * terms}, inner);
    return outward(sum(inner, multiple, scaled(product(inner, z, h), 1)), at.bits);
}

// A sum in units of 2^-P of terms each rounded down by less than one unit
// (terms of one sign) or by less than one unit either way (alternating):
// within `count` units of the sum of the exact terms.
struct fixedsum {
    bigint total;
    std::int64_t count;
};

// sum (±1)^j floor(2^P / (first ratio^j (2j + 1))) for j < terms: each
// power floor(2^P / (first ratio^j)) is exact, being a floor of the last
// over an integer (floor(floor(x) / n) = floor(x / n)), and so is each term.
fixedsum seriessum(working at, std::int64_t first, std::int64_t ratio, std::int64_t terms, bool alternating) {
    bigint power = (bigint(1) << static_cast<unsigned>(at.bits)) / first, total = 0;
    for (std::int64_t j = 0; j < terms && power != 0; ++j) {
        const bigint term = power / (2 * j + 1);
        if (alternating && (j & 1)) total -= term; else total += term;
        power /= ratio;
    }
    at.work->spent += static_cast<std::uint64_t>(terms) * (static_cast<std::uint64_t>(at.bits) / 64 + 1);
    return {std::move(total), terms};
}

// The bound on a fixed sum whose tail is below `tail` units (of one sign
// unless alternating, when it is below tail units either way).
interval fixedinterval(const fixedsum &s, std::int64_t tail, std::int64_t bits) {
    const std::int64_t spread = s.count + tail;
    return {{s.total - spread, -bits}, {s.total + spread, -bits}};
}

}  // namespace

std::int64_t topbit(const dyadic &x) { return x.e + bitlength(x.m); }

int signof(const dyadic &x) { return x.m > 0 ? 1 : x.m < 0 ? -1 : 0; }

int compare(const dyadic &a, const dyadic &b) {
    const int sa = signof(a), sb = signof(b);
    if (sa != sb) return sa < sb ? -1 : 1;
    if (sa == 0) return 0;
    const std::int64_t ta = topbit(a), tb = topbit(b);
    if (ta != tb) return (ta > tb) == (sa > 0) ? 1 : -1;
    const std::int64_t e = std::min(a.e, b.e);
    const bigint x = shifted(a.m, a.e - e), y = shifted(b.m, b.e - e);
    return x < y ? -1 : x > y ? 1 : 0;
}

interval pointinterval(const dyadic &x) { return {x, x}; }

interval ratiointerval(working at, const ratio &r) {
    const dyadic n{r.n, 0}, d{r.d, 0};
    interval v = r.d == 1 && bitlength(r.n) <= at.bits
                     ? pointinterval(n)
                     : interval{dyadicquotient(at, n, d, false), dyadicquotient(at, n, d, true)};
    if (r.fives != 0) {
        const interval power = integerpower(at, smallinteger(5), static_cast<std::uint64_t>(r.fives < 0 ? -r.fives : r.fives));
        v = r.fives > 0 ? product(at, v, power) : quotient(at, v, power);
    }
    return scaled(v, r.twos);
}

bool iszero(const interval &a) { return a.lo.m == 0 && a.hi.m == 0; }
bool containszero(const interval &a) { return signof(a.lo) <= 0 && signof(a.hi) >= 0; }
bool positive(const interval &a) { return signof(a.lo) > 0; }
bool negative(const interval &a) { return signof(a.hi) < 0; }

interval negated(interval a) {
    std::swap(a.lo, a.hi);
    a.lo.m = -a.lo.m;
    a.hi.m = -a.hi.m;
    return a;
}

interval scaled(interval a, std::int64_t k) {
    a.lo.e += k;
    a.hi.e += k;
    return a;
}

interval sum(working at, const interval &a, const interval &b) {
    return {dyadicsum(at, a.lo, b.lo, false), dyadicsum(at, a.hi, b.hi, true)};
}

interval difference(working at, const interval &a, const interval &b) { return sum(at, a, negated(b)); }

interval product(working at, const interval &a, const interval &b) {
    if (signof(a.lo) >= 0 && signof(b.lo) >= 0) {
        return {dyadicproduct(at, a.lo, b.lo, false), dyadicproduct(at, a.hi, b.hi, true)};
    }
    // Otherwise the extremes are among the four products of the ends.
    const dyadic *const pairs[4][2] = {{&a.lo, &b.lo}, {&a.lo, &b.hi}, {&a.hi, &b.lo}, {&a.hi, &b.hi}};
    interval r{dyadicproduct(at, *pairs[0][0], *pairs[0][1], false),
               dyadicproduct(at, *pairs[0][0], *pairs[0][1], true)};
    for (int i = 1; i < 4; ++i) {
        dyadic lo = dyadicproduct(at, *pairs[i][0], *pairs[i][1], false);
        dyadic hi = dyadicproduct(at, *pairs[i][0], *pairs[i][1], true);
        if (compare(lo, r.lo) < 0) r.lo = std::move(lo);
        if (compare(hi, r.hi) > 0) r.hi = std::move(hi);
    }
    return r;
}

interval quotient(working at, const interval &a, const interval &b) {
    if (negative(b)) return negated(quotient(at, a, negated(b)));
    if (signof(a.lo) >= 0) return {dyadicquotient(at, a.lo, b.hi, false), dyadicquotient(at, a.hi, b.lo, true)};
    if (signof(a.hi) <= 0) return {dyadicquotient(at, a.lo, b.lo, false), dyadicquotient(at, a.hi, b.hi, true)};
    return {dyadicquotient(at, a.lo, b.lo, false), dyadicquotient(at, a.hi, b.lo, true)};
}

interval square(working at, const interval &a) {
    if (signof(a.lo) >= 0) return {dyadicproduct(at, a.lo, a.lo, false), dyadicproduct(at, a.hi, a.hi, true)};
    if (signof(a.hi) <= 0) return {dyadicproduct(at, a.hi, a.hi, false), dyadicproduct(at, a.lo, a.lo, true)};
    dyadic low = dyadicproduct(at, a.lo, a.lo, true), high = dyadicproduct(at, a.hi, a.hi, true);
    return {zero, compare(low, high) > 0 ? low : high};
}

interval integerpower(working at, const interval &a, std::uint64_t k) {
    if (signof(a.lo) >= 0) return {dyadicpower(at, a.lo, k, false), dyadicpower(at, a.hi, k, true)};
    const bool odd = (k & 1) != 0;
    const interval magnitude = negated(a);
    if (signof(a.hi) <= 0) {
        const interval p{dyadicpower(at, magnitude.lo, k, false), dyadicpower(at, magnitude.hi, k, true)};
        return odd ? negated(p) : p;
    }
    dyadic below = dyadicpower(at, magnitude.hi, k, true), above = dyadicpower(at, a.hi, k, true);
    if (odd) return {{-below.m, below.e}, above};
    return {zero, compare(below, above) > 0 ? below : above};
}

interval squareroot(working at, const interval &a) {
    return {dyadicroot(at, a.lo, 2, false), dyadicroot(at, a.hi, 2, true)};
}

interval cuberoot(working at, const interval &a) {
    return {dyadicroot(at, a.lo, 3, false), dyadicroot(at, a.hi, 3, true)};
}

// Both are increasing: the bound on a range is the bounds at its ends. For
// a narrow range [a, b] the upper end comes from a's: with 0 <= d = b - a
// <= 1, e^b = e^a e^d <= e^a (1 + 2d), e^d being convex and e < 3; and
// ln b = ln a + ln(1 + d/a) <= ln a + d/a.
interval exponential(constants &k, const interval &a) {
    interval low = exppoint(k.at, k, a.lo);
    if (compare(a.lo, a.hi) == 0) return low;
    const dyadic width = dyadicsum(k.at, a.hi, {-a.lo.m, a.lo.e}, true);
    if (compare(width, one) > 0) return {std::move(low.lo), exppoint(k.at, k, a.hi).hi};
    const dyadic factor = dyadicsum(k.at, one, {width.m, width.e + 1}, true);
    return {std::move(low.lo), dyadicproduct(k.at, low.hi, factor, true)};
}

interval logarithm(constants &k, const interval &a) {
    interval low = logpoint(k.at, k, a.lo);
    if (compare(a.lo, a.hi) == 0) return low;
    const dyadic width = dyadicsum(k.at, a.hi, {-a.lo.m, a.lo.e}, true);
    return {std::move(low.lo), dyadicsum(k.at, low.hi, dyadicquotient(k.at, width, a.lo, true), true)};
}

// ln 2 = 2 atanh(1/3) = 2 sum 1 / (3 9^j (2j + 1)), in units of 2^-P.
interval ln2(constants &k) {
    if (!k.ln2) {
        const working at = constantprecision(k);
        const std::int64_t terms = at.bits / 3 + 1;  // 9^-terms < 2^-P: a tail below one unit
        k.ln2 = scaled(fixedinterval(seriessum(at, 3, 9, terms, false), 1, at.bits), 1);
    }
    return *k.ln2;
}

interval ln10(constants &k) {
    if (!k.ln10) k.ln10 = logpoint(constantprecision(k), k, {10, 0});
    return *k.ln10;
}

// Machin's formula: pi = 16 atan(1/5) - 4 atan(1/239), atan(1/m) =
// sum (-1)^j / ((2j + 1) m^(2j + 1)), an alternating series of falling
// terms whose tail is below the first term left out.
interval pi(constants &k) {
    if (!k.pi) {
        const working at = constantprecision(k);
        const std::int64_t fifthterms = at.bits / 4 + 1;     // 25^-terms < 2^-P
        const std::int64_t otherterms = at.bits / 15 + 1;    // 239^-2 < 2^-15
        const interval fifth = fixedinterval(seriessum(at, 5, 25, fifthterms, true), 1, at.bits);
        const interval other = fixedinterval(seriessum(at, 239, 239 * 239, otherterms, true), 1, at.bits);
        k.pi = difference(at, scaled(fifth, 4), scaled(other, 2));
    }
    return *k.pi;
}

// e = sum 1/j!: floor(2^P / j!) exactly, each a floor of the last over j,
// until it is 0; then 2^P / terms! < 1 and the tail is below 2 units.
interval eulernumber(constants &k) {
    if (!k.e) {
        const working at = constantprecision(k);
        bigint term = bigint(1) << static_cast<unsigned>(at.bits), total = 0;
        std::int64_t terms = 0;
        for (std::int64_t j = 1; term != 0; ++j, ++terms) {
            total += term;
            term /= j;
        }
        k.e = fixedinterval({std::move(total), terms}, 2, at.bits);
    }
    return *k.e;
}

interval goldenratio(constants &k) {
    if (!k.phi) {
        const working at = constantprecision(k);
        k.phi = scaled(sum(at, squareroot(at, smallinteger(5)), pointinterval(one)), -1);
    }
    return *k.phi;
}

range checkrange(interval &a) {
    const auto beyond = [](const dyadic &end) { return end.m != 0 && topbit(end) - 1 >= magnitudebits; };
    if ((beyond(a.lo) && a.lo.m > 0) || (beyond(a.hi) && a.hi.m < 0)) return range::toolarge;
    if (beyond(a.lo) || beyond(a.hi)) return range::undecided;
    if ((positive(a) || negative(a)) && magnitudetop(a) <= -magnitudebits) return range::toosmall;
    if (a.lo.m != 0 && topbit(a.lo) <= -magnitudebits) a.lo = a.lo.m > 0 ? zero : dyadic{-1, -magnitudebits};
    if (a.hi.m != 0 && topbit(a.hi) <= -magnitudebits) a.hi = a.hi.m > 0 ? dyadic{1, -magnitudebits} : zero;
    return range::inside;
}

}  // namespace fractions::detail
