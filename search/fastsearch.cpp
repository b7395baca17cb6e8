#include "fastsearch.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "log2.h"
#include "measure.h"
#include "numbersets.h"
#include "resultrows.h"
#include "smoothratios.h"
#include "text/wideinteger.h"

namespace fractions::detail {

// Why a jump lands exactly where the walk records next.
//
// The walk takes the numerator n on while n/d (extended) is below |target|,
// else the denominator d, one step each, so before it measures n/d it has
// taken n + d steps (the start, 0/0 to 1/0 or 0/1, is one of them). It
// visits, for every d, the first n with n/d not below, and for every n the
// first d with n/d below: the neighbours of |target| on both sides.
//
// The error of a fraction depends on its value only, and grows (never
// shrinks) with the value's distance from |target| on either side, through
// every rounding of the step. So the fractions that the step would record
// now, error < lasterror, form one interval around |target|. If (n, d) is in
// it but is no neighbour, then (n - 1, d) or (n, d - 1) lies between it and
// |target|, is in it too and comes earlier; the earliest fraction of the
// interval, the one of smallest numerator and denominator, is thus visited
// by the walk. No visited fraction before the current one is in it, as each
// had an error of at least the lasterror of its time. So the next row is
// that fraction, found by a Stern-Brocot descent whose every test is the
// walk's own error computation and an exact compare with |target|.
namespace {

using wide = unsigned128;

// A part with the sign the walk gives it: numerators are negative for a
// negative target.
double signedpart(const searchstate &s, double magnitude) {
    return s.target < 0 ? -magnitude : magnitude;
}

// What the step would do with a fraction now: the measure its errors are
// taken in, the error a fraction must beat, and whether numerators carry a
// minus sign. Taken from the state at each call of the fast search and
// handed to every test it makes.
struct recordbar {
    const errormeasure &measure;
    double lasterror;
    bool negative;
};

recordbar barof(const searchstate &s) { return {s.measure, s.lasterror, s.target < 0}; }

// Whether the step would record n/d now.
bool isinside(const recordbar &b, double n, double d) {
    return b.lasterror > fractionerror(b.measure, b.negative ? -n : n, d);
}

bool isinside(const recordbar &b, std::uint64_t p, std::uint64_t q) {
    return isinside(b, static_cast<double>(p), static_cast<double>(q));
}

searchkey keyof(const searchstate &s) { return {s.target, s.numtype, s.measure.logarithmic}; }

// |target| = mantissa * 2^exponent exactly, as every finite double is.
struct dyadic {
    std::uint64_t mantissa;
    int exponent;
};

// From the fields of the double, taken by value: the significand with its
// leading bit where the exponent field is not 0, without it (a subnormal,
// or 0) where it is.
dyadic todyadic(double x) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    constexpr std::uint64_t fractionbits = (std::uint64_t{1} << 52) - 1;
    const auto field = static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & fractionbits;
    if (field == 0) return {fraction, -1074};
    return {fraction | (std::uint64_t{1} << 52), field - 1075};
}

// Sign of p/q - |target|, exactly: p and q are at most 2^53 and the
// mantissa below 2^53, so mantissa * q stays below 2^106.
int comparetarget(const dyadic &t, fraction f) {
    const wide scaled = static_cast<wide>(t.mantissa) * f.q;
    if (t.exponent >= 0) {
        if (t.exponent >= 64) return -1;  // p < 2^64 <= scaled * 2^exponent
        const wide high = static_cast<wide>(f.p >> t.exponent);
        if (high != scaled) return high < scaled ? -1 : 1;
        const std::uint64_t low = f.p & ((std::uint64_t{1} << t.exponent) - 1);
        return low != 0 ? 1 : 0;
    }
    const int shift = -t.exponent;
    if (shift >= 120) return 1;  // scaled / 2^shift < 1 <= p
    const wide high = scaled >> shift;
    if (f.p != high) return f.p < high ? -1 : 1;
    const wide low = scaled & ((wide{1} << shift) - 1);
    return low != 0 ? -1 : 0;
}

// What the walk would do with a fraction now: record it (inside), or pass
// it over below or above |target|. None: |target| itself would not be
// recorded, so nothing can be any more.
enum class place { inside, below, above, none };

struct recordtest {
    recordbar bar;
    dyadic magnitude;
};

place classify(const recordtest &r, fraction f) {
    if (isinside(r.bar, f.p, f.q)) return place::inside;
    const int side = comparetarget(r.magnitude, f);
    return side < 0 ? place::below : side > 0 ? place::above : place::none;
}

fraction plus(fraction a, std::uint64_t k, fraction b) { return {a.p + k * b.p, a.q + k * b.q}; }

// How often b can be added to a with both parts staying within the set.
std::uint64_t room(fraction a, fraction b) {
    std::uint64_t k = UINT64_MAX;
    if (b.p != 0) k = std::min(k, (setlimitinteger - a.p) / b.p);
    if (b.q != 0) k = std::min(k, (setlimitinteger - a.q) / b.q);
    return k;
}

// The largest k from 1 to most for which `holds` holds of a + k b, given
// that it holds for k = 1 and for every k up to some point: galloped, then
// bisected.
template <typename Holds>
std::uint64_t longestrun(fraction a, fraction b, std::uint64_t most, Holds holds) {
    std::uint64_t same = 1, other = 0;
    while (same < most) {
        const std::uint64_t k = std::min(most, 2 * same);
        if (!holds(plus(a, k, b))) {
            other = k;
            break;
        }
        same = k;
    }
    if (other == 0) return same;
    while (other - same > 1) {
        const std::uint64_t k = same + (other - same) / 2;
        (holds(plus(a, k, b)) ? same : other) = k;
    }
    return same;
}

// Descends from the adjacent pair low < high, which encloses every fraction
// inside, to the inside fraction of smallest numerator and denominator. A run
// of moves to one side is galloped and bisected, so that the whole descent
// costs a few tests per partial quotient. False when every inside fraction
// has a part beyond 2^53: such a fraction lies beyond the mediant that no
// longer fits.
bool simplestinside(const recordtest &r, fraction &low, fraction &high, fraction &found) {
    for (;;) {
        if (room(low, high) == 0) return false;
        const fraction mediant = plus(low, 1, high);
        const place side = classify(r, mediant);
        if (side == place::inside) {
            found = mediant;
            return true;
        }
        if (side == place::none) return false;
        fraction &moving = side == place::below ? low : high;
        const fraction fixed = side == place::below ? high : low;
        const std::uint64_t most = room(moving, fixed);
        const std::uint64_t same =
            longestrun(moving, fixed, most, [&](fraction f) { return classify(r, f) == side; });
        if (same == most) return false;
        moving = plus(moving, same, fixed);
    }
}

// Moves the state to the next fraction within the set that records, if any.
// The pair that enclosed the last descent's result still encloses every
// inside fraction for any lasterror as small, so the next descent resumes
// from it.
bool jumptorecord(searchstate &s, std::uint64_t n, std::uint64_t d) {
    const recordtest r{barof(s), todyadic(s.target)};
    const searchkey key = keyof(s);
    searchmemo::descentpair &descent = s.memo.descent;
    fraction low{0, 1}, high{1, 0};
    if (descent.key == key && s.lasterror <= descent.lasterror) {
        low = descent.low;
        high = descent.high;
    }
    fraction found{};
    if (!simplestinside(r, low, high, found)) return false;
    descent = {key, s.lasterror, low, high};
    const std::uint64_t at = found.p + found.q, now = n + d;
    // A fraction before the current one means a state the walk never had:
    // leave it to the plain step.
    if (at < now) return true;
    s.steps += at - now;
    s.number1 = signedpart(s, static_cast<double>(found.p));
    s.number2 = static_cast<double>(found.q);
    return true;
}

// Nothing within the set records any more. Above 1 the walk takes the
// numerator to 2^53 and to infinity, then the denominator to 2^53; at or
// below 1 the other way round. Every fraction with one infinite part has the
// same quotient (infinity or zero), so one error test covers them all. The
// state is left just before the last finite part turns infinite; the plain
// steps then measure infinity over infinity.
void jumptoend(searchstate &s) {
    const double sign = signedpart(s, 1.0);
    const double n = std::fabs(s.number1), d = s.number2;
    if (std::isinf(n) && std::isinf(d)) return;
    const bool numeratorfirst = std::isinf(n) || (!std::isinf(d) && std::fabs(s.target) > 1.0);
    const errormeasure &m = s.measure;
    const double e = numeratorfirst ? fractionerror(m, sign * INFINITY, 1.0)
                                    : fractionerror(m, sign, INFINITY);
    if (s.lasterror > e) return;
    // Steps still to take by each part up to 2^53, plus one to its infinity.
    const std::uint64_t ntogo = std::isinf(n) ? 0 : setlimitinteger - static_cast<std::uint64_t>(n);
    const std::uint64_t dtogo = std::isinf(d) ? 0 : setlimitinteger - static_cast<std::uint64_t>(d);
    if (numeratorfirst) {
        s.steps += ntogo + (std::isinf(n) ? 0 : 1) + dtogo;
        s.number1 = sign * INFINITY;
        s.number2 = setlimit;
    } else {
        s.steps += dtogo + (std::isinf(d) ? 0 : 1) + ntogo;
        s.number1 = sign * setlimit;
        s.number2 = INFINITY;
    }
}

// The last row of a listing with bounds, in the set of all integers, found
// without the rows before it.
//
// Denominators only grow along the walk, so the rows with a denominator up
// to N are those of the walk up to its first step to a denominator above N,
// its prefix; each row has a smaller error than every one before it, so the
// last of them is the first fraction visited with the least error E of the
// prefix. E is the least error of all fractions with parts up to 2^53 and a
// denominator up to N: the one that has it, f, lies in the interval of the
// fractions with an error at most E(f) (errors grow with the distance from
// |target| on either side), whose earliest fraction, of smallest numerator
// and denominator, the walk visits (see the top of this file), within the
// prefix. The fraction of least error lies next to |target|, so E is the
// smaller error of the two neighbours of |target| among those fractions,
// found by a descent with exact compares. The row is then the earliest
// fraction of the interval of errors at most E, the one a descent for a
// lasterror just above E finds: the walk visits it, within the prefix, and
// records it, as no fraction before it has an error that small; 0/1, which
// no descent tests, is the earliest of every interval that holds it (the
// walk visits it at step 2 for |target| up to 1, and never above 1).
//
// A within bound ends the rows at the first row whose walk error is at most
// some W (resultrows.h): where W >= E that is the earliest fraction of the
// wider interval of errors at most W, within the prefix too, and otherwise
// no row of the prefix is within the bound. Either way the last row is the
// earliest fraction of the interval of errors at most the larger of E and
// W. Without a bound on the denominator it is the earliest of W's interval,
// where that holds a fraction with parts up to 2^53 (otherwise the walk goes
// on to the end of the set). The linear walk's first row, 0/0, is never the
// last: its error is within no bound, and a row of denominator 1 follows it
// (1/1 above 1, 0/1 up to 1, the first with a finite error). The row is recorded at step n + d + 1:
// the walk has taken n + d steps before it measures n/d.

// The neighbours of |target| among the fractions with parts up to 2^53 and
// a denominator up to `most`: low below |target|, high not below it (1/0
// where none is). They stay adjacent, so that once their mediant no longer
// fits, no fraction that fits lies between them.
void neighboursupto(const dyadic &t, std::uint64_t most, fraction &low, fraction &high) {
    const auto room = [most](fraction a, fraction b) {
        std::uint64_t k = UINT64_MAX;
        if (b.p != 0) k = std::min(k, (setlimitinteger - a.p) / b.p);
        if (b.q != 0) k = std::min(k, (most - a.q) / b.q);
        return k;
    };
    low = {0, 1};
    high = {1, 0};
    while (room(low, high) > 0) {
        if (comparetarget(t, plus(low, 1, high)) < 0) {
            const auto below = [&t](fraction f) { return comparetarget(t, f) < 0; };
            low = plus(low, longestrun(low, high, room(low, high), below), high);
        } else {
            const auto notbelow = [&t](fraction f) { return comparetarget(t, f) >= 0; };
            high = plus(high, longestrun(high, low, room(high, low), notbelow), low);
        }
    }
}

// A part with the sign the walk gives it, and the walk's error of a fraction.
double signedpart(const errormeasure &m, std::uint64_t magnitude) {
    const auto part = static_cast<double>(magnitude);
    return m.target < 0 ? -part : part;
}

double errorof(const errormeasure &m, fraction f) {
    return fractionerror(m, signedpart(m, f.p), static_cast<double>(f.q));
}

}  // namespace

std::optional<resultrow> lastrowwithin(const errormeasure &m, std::optional<std::uint64_t> most,
                                       std::optional<double> within) {
    if (!std::isfinite(m.target) || m.target == 0.0 || (!most && !within)) return std::nullopt;
    const dyadic t = todyadic(m.target);
    double bound = within ? walkerrorwithin(m, *within) : -INFINITY;
    if (most) {
        fraction low{}, high{};
        neighboursupto(t, *most, low, high);
        const double least = high.q == 0 ? errorof(m, low) : std::min(errorof(m, low), errorof(m, high));
        bound = std::max(bound, least);
    }
    // The walk's 0/1 has a numerator of +0, whatever the target's sign.
    if (std::fabs(m.target) <= 1.0 && fractionerror(m, 0.0, 1.0) <= bound) return makerow(m, 0.0, 1.0, 2);
    const recordtest r{{m, std::nextafter(bound, INFINITY), m.target < 0}, t};
    fraction low{0, 1}, high{1, 0}, found{};
    if (!simplestinside(r, low, high, found)) return std::nullopt;
    return makerow(m, signedpart(m, found.p), static_cast<double>(found.q), found.p + found.q + 1);
}

namespace {

// A smooth set ends within twice its members' count of steps (about a
// million in the menu's sets, 46 million in the 31-limit), so there the
// steps are taken one by one while the band is wide, but cheaply, runs of
// one part's advances at a time: a fraction whose quotient lies outside a
// band around |target| records nothing, and its step is only its advance.
// A fraction within the band is measured as the step measures it, and only
// the first one that records is left to the plain step.
//
// The band's margins, for a fraction n/d with parts up to 2^53 outside it
// and e = lasterror:
// - At least 2^-50 |target| on either side. Outside that, q below |target|
//   means the extended quotient is below it too (its error, 2^-64 of q, is
//   far smaller), so the walk's compare agrees with the exact one and the
//   advance is known; and |q| is at most 2^50 + 1 times |q - target|.
// - Linear, half-width e (1 + 2^-12): the step's error is |q - target| after
//   the extended quotient (2^-64 of q, so by the above at most 2^-14 of
//   |q - target|) and two roundings (2^-64, then 2^-53 of the error); it
//   comes out above e (1 + 2^-12) (1 - 2^-13.9) > e: it does not record.
// - Logarithmic, half-width e (1 + 2^-12) + 2 units in log2: the relative
//   roundings (of x, of the product by 1.2e14, of the double) take 2^-52 of
//   it at most, inside the 2^-12; the absolute ones at most 0.96 unit, inside
//   the 2 units: L1 rounded to a double is within 2^-48 octave (0.43 unit)
//   since |log2 q| <= 53, |q| rounded to a double within 0.02 unit, L2 within
//   0.01 unit, and the final rounding to a whole unit 0.5.
// - The bounds are widened by a further 2^-50 of themselves. That covers the
//   bounds' own rounding to doubles and the rounding of d * bound in the
//   test n < d * low (2^-53 each) and the error of exp2 for the logarithmic
//   bounds (2^-52), so that two double products decide both sides without
//   the extended division.
using band = searchmemo::quotientband;

// ln 2 as the sum of two doubles, good to 2^-106.
constexpr double ln2high = 0x1.62e42fefa39efp-1;
constexpr double ln2low = 0x1.abc9e3b39803fp-56;

// 1/n! for n up to 20, made once: the series of e^y below.
constexpr int seriesterms = 20;
const std::array<extended, seriesterms + 1> &inversefactorials() {
    static const std::array<extended, seriesterms + 1> inverse = [] {
        std::array<extended, seriesterms + 1> a{};
        a[0] = 1;
        for (int n = 1; n <= seriesterms; ++n) a[n] = a[n - 1] / extended(n);
        return a;
    }();
    return inverse;
}

// 2^x for 0 <= x < 2^12 (a logarithmic error in a smooth set is at most 53 +
// 1075 octaves), within a relative 2^-58 and the error of x itself (2^-64 of
// it, 2^-52 at most). 2^x = 2^k e^(f ln 2) with x = k + f, 0 <= f < 1 (both
// exact); the series of e^y, y < 0.7, is cut where its terms fall below
// 2^-70 and summed by Horner's rule, each of its some 40 operations and each
// 1/n! rounding by at most 2^-64.
extended exp2near(extended x) {
    const std::array<extended, seriesterms + 1> &c = inversefactorials();
    const extended k = floorof(x);
    const extended y = (x - k) * (extended(ln2high) + extended(ln2low));
    extended sum = c[seriesterms];
    for (int n = seriesterms - 1; n >= 0; --n) sum = sum * y + c[n];
    const auto power = static_cast<int>(static_cast<std::int64_t>(k));
    return sum * makeextended(false, std::uint64_t{1} << 63, power - 63);
}

void setband(band &b, const searchstate &s) {
    const extended one = 1, factor = one + extended(0x1p-12), nearest = extended(0x1p-50);
    const extended magnitude = absolute(static_cast<extended>(s.target));
    const extended e = extended(s.lasterror) * factor;
    extended low = magnitude - e, high = magnitude + e;
    if (s.measure.logarithmic) {
        const extended power = exp2near((e + extended(2)) / logunitsperoctave);
        low = magnitude / power;
        high = magnitude * power;
    }
    low = std::min(low, magnitude * (one - nearest)) * (one - nearest);
    high = std::max(high, magnitude * (one + nearest)) * (one + nearest);
    const extended largest = std::numeric_limits<double>::max();
    b = {keyof(s), s.lasterror, static_cast<double>(std::max(low, -largest)),
         static_cast<double>(std::min(high, largest)), {0, 0}, false};
}

// The table slots of the current parts.
std::uint32_t numeratorslot(const searchstate &s) {
    return static_cast<std::uint32_t>(s.counter2 - 1);
}
std::uint32_t denominatorslot(const searchstate &s) {
    return static_cast<std::uint32_t>(s.counter3 - 1);
}

// Past the start the walk has taken one step per slot of either part.
std::uint32_t slotsum(const searchstate &s) { return numeratorslot(s) + denominatorslot(s); }

// Moves the walk on to slots i and j of its path, counting the steps.
void moveto(searchstate &s, const settable &table, std::uint32_t i, std::uint32_t j) {
    s.steps += i + j - slotsum(s);
    s.number1 = signedpart(s, table[i]);
    s.number2 = table[j];
    s.counter2 = static_cast<std::int32_t>(i + 1);
    s.counter3 = static_cast<std::int32_t>(j + 1);
}

// The end of a run of one part's advances: the first slot after `from`
// where `stays` fails, or the trailing 0.0 slot, with its member (read while
// the run was measured). Galloped, then bisected, so a long run costs a few
// compares and a short one two or three.
struct slotmember {
    std::uint32_t slot;
    double member;
};

template <typename Stays>
slotmember runend(const settable &table, std::uint32_t from, Stays stays) {
    const std::uint32_t last = table.slots - 1;
    std::uint32_t low = from, high = from + 1, step = 1;
    double member = 0.0;  // the trailing slot's
    while (high < last) {
        member = table[high];
        if (!stays(member)) break;
        low = high;
        step *= 2;
        high = last - from > step ? from + step : last;
        member = 0.0;
    }
    while (high - low > 1) {
        const std::uint32_t middle = low + (high - low) / 2;
        const double m = table[middle];
        if (stays(m)) {
            low = middle;
        } else {
            high = middle;
            member = m;
        }
    }
    return {high, member};
}

// Whether n/d has the value of f, a fraction in lowest terms or a multiple
// of one: exactly, as the products of parts up to 2^53 fit 128 bits.
bool samevalue(double n, double d, fraction f) {
    return static_cast<wide>(static_cast<std::uint64_t>(n)) * f.q ==
           static_cast<wide>(static_cast<std::uint64_t>(d)) * f.p;
}

// Up to the first fraction that records, or past step `until`: true then.
// Within the band, the first fraction measured with an error of lasterror
// itself is kept; the walk meets every multiple of the last row there, and
// each after it takes only its advance.
bool takesmoothsteps(searchstate &s, const settable &table, band &b, std::uint64_t until) {
    while (!s.flag && s.steps < until) {
        const double n = std::fabs(s.number1), d = s.number2;
        if (n == 0.0 || d == 0.0) return false;
        const std::uint32_t i = numeratorslot(s), j = denominatorslot(s);
        const double lowest = d * b.low;
        if (n < lowest) {
            const slotmember end = runend(table, i, [lowest](double v) { return v < lowest; });
            s.steps += end.slot - i;
            s.number1 = signedpart(s, end.member);
            s.counter2 = static_cast<std::int32_t>(end.slot + 1);
        } else if (n > d * b.high) {
            const slotmember end = runend(table, j, [&](double v) { return n > v * b.high; });
            s.steps += end.slot - j;
            s.number2 = end.member;
            s.counter3 = static_cast<std::int32_t>(end.slot + 1);
        } else if (b.same.q != 0 && samevalue(n, d, b.same)) {
            ++s.steps;
            if (b.samebelow) advancenumerator(s);
            else advancedenominator(s);
        } else {
            // One division both measures the fraction and chooses the advance.
            const extended q = extendedquotient(signedpart(s, n), d);
            const double e = quotienterror(s.measure, q);
            if (s.lasterror > e) return false;
            const bool below = quotientbelow(q, s.target);
            if (e == s.lasterror && b.same.q == 0) {
                b.same = {static_cast<std::uint64_t>(n), static_cast<std::uint64_t>(d)};
                b.samebelow = below;
            }
            ++s.steps;
            if (below) advancenumerator(s);
            else advancedenominator(s);
        }
    }
    return !s.flag;
}

// Once the band is narrow the next row of a smooth set is found without
// walking. Every fraction inside lies ahead, and the next row is the one of
// least denominator d and, of those, least numerator n: denominators only
// grow along the walk, and it enters column d at a numerator reached from a
// fraction n'/d' below |target| with d' < d and n' at least every member
// below where it enters; were n passed over, n'/d' would lie between n/d
// and |target|, inside too with a smaller denominator. So the walk reaches
// n/d in its column, whose numerators it takes in ascending order, before
// any other fraction inside. It is in lowest terms (a common factor divided
// out keeps both parts in the set, as a set holds every number up to 2^53
// made of its primes, and lowers the denominator), and fractions in lowest
// terms within a narrow band are few: they are kept in that order, and as
// lasterror falls those in front that record no more are dropped. The
// set's ratios (search/smoothratios.h) name the widest band searched, in
// log2; wider ones are walked.
//
// The window searched is widened by twice the error of the summed logs.
constexpr double log2margin = 0x1p-40;
using insidefractions = searchmemo::insidefractions;

// The first slot from 1 where `holds` fails, for a `holds` that fails from
// some member on (the last slot, 0.0, where it holds for all of them).
template <typename Holds>
std::uint32_t partitionslot(const settable &table, Holds holds) {
    std::uint32_t low = 1, high = table.lastmember() + 1;
    while (low < high) {
        const std::uint32_t middle = low + (high - low) / 2;
        if (holds(table[middle])) low = middle + 1;
        else high = middle;
    }
    return low;
}

// The slot of a member.
std::uint32_t slotof(const settable &table, std::uint64_t value) {
    const auto v = static_cast<double>(value);
    return partitionslot(table, [v](double member) { return member < v; });
}

// Log units of doubt in a logarithmic error judged from a fraction's summed
// log2: that log2 is within 2^-41 octave (55 units) of the exact one, log2
// |target| as a double within 1075 * 2^-53 (14 units), the walk's own logs
// within 1 unit of the exact difference, and the double arithmetic here
// within 2^-51 of the result: far inside 256 units and 2^-40 of it.
constexpr double doubtunits = 256;
constexpr double doubtscale = 0x1p-40;

// Whether the step would record f now: decided from its summed log2 where
// that lies clearly on one side of lasterror, measured as the step measures
// it otherwise. l2 is log2 |target| as a double.
bool isinside(const recordbar &b, const loggedfraction &f, double l2) {
    if (b.measure.logarithmic) {
        const double units = std::fabs(f.log2value - l2) * logunitsperoctave;
        const double doubt = doubtunits + units * doubtscale;
        if (units + doubt < b.lasterror) return true;
        if (units - doubt >= b.lasterror) return false;
    }
    return isinside(b, f.p, f.q);
}

double log2target(const errormeasure &m) { return static_cast<double>(m.log2target); }

// The window of log2 values a band's fractions lie in, widened by the
// margin. Every fraction's log2 lies within [-53, 53], and so does every
// summed one within [-54, 54]; an empty window (low above high) holds none.
struct logwindow {
    double low, high;
};

logwindow windowof(const band &b) {
    return {b.low > 0 ? std::fmax(log2double(b.low) - log2margin, -54) : -54,
            std::fmin(log2double(b.high) + log2margin, 54)};
}

// A window wider than `widest` is not gathered; one that held too many to
// keep is gathered again only once it is half as wide.
void collectinside(searchstate &s, const logwindow &w, const smoothratios &ratios, double widest) {
    insidefractions &f = s.memo.inside;
    if (!(f.key == keyof(s))) f.retrywidth = INFINITY;
    f.key = keyof(s);
    f.lasterror = s.lasterror;
    f.complete = false;
    f.first = f.count = 0;
    if (w.low > w.high) {
        f.complete = true;
        return;
    }
    if (w.high - w.low > widest) return;
    const recordbar bar = barof(s);
    const double l2 = log2target(s.measure);
    f.complete = forsmoothfractions(ratios, w.low, w.high,
                                    [&](std::uint64_t p, std::uint64_t q, double log2value) {
                                        const loggedfraction candidate{p, q, log2value};
                                        if (!isinside(bar, candidate, l2)) return true;
                                        if (f.count == searchmemo::mostinside) return false;
                                        f.entries[f.count++] = candidate;
                                        return true;
                                    });
    if (!f.complete) {
        f.retrywidth = (w.high - w.low) / 2;
        return;
    }
    f.first = 0;
    std::sort(f.entries.begin(), f.entries.begin() + static_cast<std::ptrdiff_t>(f.count),
              [](const loggedfraction &a, const loggedfraction &b) { return a.q < b.q || (a.q == b.q && a.p < b.p); });
}

void narrowinside(searchstate &s) {
    insidefractions &f = s.memo.inside;
    const recordbar bar = barof(s);
    const double l2 = log2target(s.measure);
    while (f.first < f.count && !isinside(bar, f.entries[f.first], l2)) ++f.first;
    f.lasterror = s.lasterror;
}

// Nothing in the set records any more: the walk runs to the end of a table.
// Above 1 the numerator runs out: in column d the walk takes numerators on
// while n/d stays below |target|, so it passes the largest member M (2^53
// in every set with 2) in the first column whose quotient M/d is below
// |target|. Quotients only fall as d grows, so if the walk already stands in
// a later column, M is below |target| there too and the numerator runs out
// in the current column: hence the later of the two. At or below 1 the same
// holds for the denominator and the first row whose quotient n/M is not
// below |target|. The state is left on M in that column or row; the plain
// steps take the table's trailing 0.0 and end the search.
void jumpsmoothend(searchstate &s, const settable &table) {
    std::uint32_t i = table.lastmember(), j = table.lastmember();
    const double largest = table[table.lastmember()];
    if (std::fabs(s.target) > 1.0) {
        const std::uint32_t column =
            partitionslot(table, [&](double d) { return !quotientbelow(largest, d, s.target); });
        j = std::max(denominatorslot(s), column);
    } else {
        const std::uint32_t row =
            partitionslot(table, [&](double n) { return quotientbelow(n, largest, s.target); });
        i = std::max(numeratorslot(s), row);
    }
    moveto(s, table, i, j);
}

// Jumps to the next row, or to the end of the table; false where that is not
// proven (the band too wide, or too crowded) and the steps must be taken.
bool jumpsmooth(searchstate &s, const settable &table, const band &b, const smoothratios &ratios,
                double widest) {
    insidefractions &f = s.memo.inside;
    const bool same = f.key == keyof(s);
    const logwindow w = windowof(b);
    if (same && !f.complete && s.lasterror <= f.lasterror && w.high - w.low > f.retrywidth) return false;
    if (same && f.complete && s.lasterror <= f.lasterror) narrowinside(s);
    else collectinside(s, w, ratios, widest);
    if (!f.complete) return false;
    if (f.first == f.count) {
        jumpsmoothend(s, table);
        return true;
    }
    // Gathered or narrowed, the one in front records.
    const loggedfraction &next = f.entries[f.first];
    const std::uint32_t i = slotof(table, next.p), j = slotof(table, next.q);
    // Behind the current fraction would mean a state the walk never had.
    if (i + j < slotsum(s)) return false;
    moveto(s, table, i, j);
    return true;
}

// A band too wide for a cheap gathering is walked; once the walk has taken
// as many steps as a gathering costs, any window that may hold few enough
// fractions is gathered, so that a long walk to the next row costs at most
// about twice the cheaper of the two.
void skipsmoothsteps(searchstate &s, const settable &table) {
    band &b = s.memo.band;
    if (!(b.key == keyof(s) && b.lasterror == s.lasterror)) setband(b, s);
    const smoothratios &ratios = *smoothratiosof(s.numtype);
    if (s.number1 != 0.0 && s.number2 != 0.0 && jumpsmooth(s, table, b, ratios, ratios.widest)) return;
    while (takesmoothsteps(s, table, b, s.steps + ratios.patience))
        if (jumpsmooth(s, table, b, ratios, ratios.patientwidest)) return;
}

}  // namespace

void skipsilentsteps(searchstate &s) {
    if (s.flag || !std::isfinite(s.target) || s.target == 0.0) return;
    if (const settable *table = s.table) {
        // Past the start (both parts 0) and before any record every step may record.
        if (std::isfinite(s.lasterror)) skipsmoothsteps(s, *table);
        return;
    }
    // A finite lasterror puts the start behind: the fractions with a part 0
    // that the walk visits (0/0, and 1/0 or 0/1) come before any finite record.
    if (!std::isfinite(s.lasterror)) return;
    const double n = std::fabs(s.number1), d = s.number2;
    if (n <= setlimit && d <= setlimit &&
        jumptorecord(s, static_cast<std::uint64_t>(n), static_cast<std::uint64_t>(d)))
        return;
    jumptoend(s);
}

}  // namespace fractions::detail
