#include "evaluation.h"

#include <optional>
#include <vector>

#include "bounds.h"
#include "nearest.h"
#include "ratio.h"
#include "reasons.h"

namespace fractions::detail {

// The exact pass computes every part whose operands are exact and whose
// value is rational: decimals, ratios, integer powers, roots that are
// exact (sqrt(9/4), 8^(1/3)), logs of exact powers (log2(8)), 1\1 and 12\12;
// a fault there (a division by an exact 0 ...) is final. The other parts,
// and all above them, are bounded by intervals at rising precision: each
// interval contains the exact value, so once both ends of the whole round
// to the same double the rounding of the exact value is that double
// (rounding to nearest is monotone). A value that is exactly a midpoint or
// exactly 0 by an irrational path is never decided that way: the precision
// is capped, and so is the work, and such a text is rejected.

namespace {

// 128 bits decide nearly every text at once; each pass doubles it.
constexpr std::int64_t firstprecision = 128;
constexpr std::int64_t lastprecision = 4096;
// About a quarter of a second on one core of a 2020s machine: a unit is
// about 2.5 ns (one product of 64-bit words and its share of the rest).
constexpr std::uint64_t worklimit = 100000000;
// Each part evaluated in a pass costs about this many units per word of
// precision beyond its products: copies, sums, comparisons.
constexpr std::uint64_t nodecost = 64;
// Integer powers up to this exponent by squaring (20 squarings at most,
// magnitudes of 2^40 at most), beyond by exp and ln.
constexpr std::uint64_t squaringlimit = 1 << 20;

struct outcome {
    std::optional<interval> bound;  // none: undecided, or a fault
    const char *fault = nullptr;
    const char *undecided = nullptr;
};

outcome faulted(const char *reason) { return {std::nullopt, reason, nullptr}; }
outcome undecided(const char *reason) { return {std::nullopt, nullptr, reason}; }
outcome bounded(interval a) { return {std::move(a), nullptr, nullptr}; }

const char *rangefault(range r, bool whole) {
    if (r == range::toolarge) return whole ? reasons::toolarge : reasons::parttoolarge;
    return whole ? reasons::toosmall : reasons::parttoosmall;
}

struct exactoutcome {
    std::optional<ratio> value;  // none: not rational, or too large to keep
    const char *fault = nullptr;
};

// sign × mantissa × 10^exponent / divisor, unless its size alone exceeds
// the bound on exact numbers (10^k has about 3.33 k bits).
std::optional<ratio> literalratio(workmeter &w, const literalvalue &l) {
    if (l.mantissa == 0) return ratio{};
    const std::int64_t e = l.exponent < 0 ? -l.exponent : l.exponent;
    if (bitlength(l.mantissa) + bitlength(l.divisor) + e / 3 * 10 + 10 > exactbits) return std::nullopt;
    bigint n = l.negative ? bigint(-l.mantissa) : l.mantissa, d = l.divisor;
    (l.exponent >= 0 ? n : d) *= poweroften(w, static_cast<std::uint64_t>(e));
    return makeratio(w, std::move(n), std::move(d));
}

exactoutcome exactpower(workmeter &w, const ratio &base, const ratio &exponent) {
    const int sign = signof(base);
    if (isinteger(exponent)) {
        if (sign == 0) {
            if (exponent.n == 0) return {std::nullopt, reasons::zerotozero};
            if (exponent.n < 0) return {std::nullopt, reasons::divisionbyzero};
            return {ratio{}};
        }
        return {integerpower(w, base, exponent.n)};
    }
    if (sign < 0) return {std::nullopt, reasons::negativebase};
    if (sign == 0) return exponent.n > 0 ? exactoutcome{ratio{}} : exactoutcome{std::nullopt, reasons::divisionbyzero};
    const auto root = exactroot(w, base, exponent.d);
    if (!root) return {};
    return {integerpower(w, *root, exponent.n)};
}

const char *logfault(const ratio &a) {
    const int sign = signof(a);
    return sign == 0 ? reasons::logofzero : sign < 0 ? reasons::logofnegative : nullptr;
}

exactoutcome exactlogarithm(workmeter &w, const ratio &a, unsigned base) {
    if (const char *f = logfault(a)) return {std::nullopt, f};
    if (base == 0) return isone(a) ? exactoutcome{ratio{}} : exactoutcome{};
    const auto k = exactlog(w, a, base);
    if (!k) return {};
    return {ratio{*k, 1}};
}

exactoutcome exactnode(workmeter &w, const expression &x, const node &n, const std::vector<exactoutcome> &done) {
    const ratio *a = n.left >= 0 ? &*done[static_cast<std::size_t>(n.left)].value : nullptr;
    const ratio *b = n.right >= 0 ? &*done[static_cast<std::size_t>(n.right)].value : nullptr;
    switch (n.op) {
    case operation::literal: return {literalratio(w, x.literals[static_cast<std::size_t>(n.literal)])};
    case operation::pi:
    case operation::e:
    case operation::phi: return {};
    case operation::negate: return {negated(*a)};
    case operation::add: return {sum(w, *a, *b)};
    case operation::subtract: return {difference(w, *a, *b)};
    case operation::multiply: return {product(w, *a, *b)};
    case operation::divide:
        if (signof(*b) == 0) return {std::nullopt, reasons::divisionbyzero};
        return {quotient(w, *a, *b)};
    case operation::power: return exactpower(w, *a, *b);
    case operation::sqrt:
        if (signof(*a) < 0) return {std::nullopt, reasons::negativeroot};
        return {exactroot(w, *a, 2)};
    case operation::cbrt: return {exactroot(w, *a, 3)};
    case operation::exp: return signof(*a) == 0 ? exactoutcome{ratio{1, 1}} : exactoutcome{};
    case operation::ln: return exactlogarithm(w, *a, 0);
    case operation::log2: return exactlogarithm(w, *a, 2);
    case operation::log10: return exactlogarithm(w, *a, 10);
    }
    return {};
}

bool operandsexact(const node &n, const std::vector<exactoutcome> &done) {
    for (const int i : {n.left, n.right}) {
        if (i >= 0 && !done[static_cast<std::size_t>(i)].value) return false;
    }
    return true;
}

// The interval of a literal too large to keep exact; its magnitude is
// estimated first from the sizes (log2 10 < 10/3), so that no power of 10
// beyond the magnitude bound is ever formed.
outcome literalbound(working at, const literalvalue &l, bool whole) {
    const std::int64_t e = l.exponent < 0 ? -l.exponent : l.exponent;
    const std::int64_t logestimate = bitlength(l.mantissa) - bitlength(l.divisor) + (l.exponent < 0 ? -1 : 1) * (e / 3 * 10);
    if (logestimate > magnitudebits + e / 3 + 64) return faulted(rangefault(range::toolarge, whole));
    if (logestimate < -magnitudebits - e / 3 - 64) return faulted(rangefault(range::toosmall, whole));
    interval value = ratiointerval(at, ratio{l.negative ? bigint(-l.mantissa) : l.mantissa, l.divisor});
    if (e != 0) {
        const interval power = integerpower(at, pointinterval({10, 0}), static_cast<std::uint64_t>(e));
        value = l.exponent > 0 ? product(at, value, power) : quotient(at, value, power);
    }
    return bounded(std::move(value));
}

const interval *operandbound(const std::vector<outcome> &bounds, int i) {
    if (i < 0) return nullptr;
    const outcome &o = bounds[static_cast<std::size_t>(i)];
    return o.bound ? &*o.bound : nullptr;
}

bool above(const interval &a, std::int64_t limit) { return compare(a.hi, {limit, 0}) > 0; }
bool below(const interval &a, std::int64_t limit) { return compare(a.lo, {limit, 0}) < 0; }

// e^t, with t checked against the magnitude bound first.
outcome boundedexp(constants &k, const interval &t, bool whole) {
    if (above(t, exponentlimit)) return faulted(rangefault(range::toolarge, whole));
    if (below(t, -exponentlimit)) return faulted(rangefault(range::toosmall, whole));
    return bounded(exponential(k, t));
}

// x^n for an integer n: by squaring, or as ±e^(n ln |x|) for large n.
outcome integerpowerbound(constants &k, const interval &x, const bigint &n, bool whole) {
    if (iszero(x)) {
        if (n == 0) return faulted(reasons::zerotozero);
        return n > 0 ? bounded(x) : faulted(reasons::divisionbyzero);
    }
    const bigint magnitude = abs(n);
    if (containszero(x) && (n <= 0 || magnitude > squaringlimit)) return undecided(reasons::undecidedzerobase);
    if (n == 0) return bounded(pointinterval({1, 0}));
    if (magnitude <= squaringlimit) {
        const interval p = integerpower(k.at, x, static_cast<std::uint64_t>(magnitude));
        return bounded(n > 0 ? p : quotient(k.at, pointinterval({1, 0}), p));
    }
    const bool flip = negative(x) && bit_test(magnitude, 0);
    const interval t = product(k.at, ratiointerval(k.at, ratio{n, 1}), logarithm(k, negative(x) ? negated(x) : x));
    outcome o = boundedexp(k, t, whole);
    if (o.bound && flip) o.bound = negated(*o.bound);
    return o;
}

// x^y for a y that is not an exact integer: e^(y ln x), x > 0.
outcome powerbound(constants &k, const interval &x, const interval &y, bool whole) {
    if (iszero(x)) {
        if (positive(y)) return bounded(x);
        if (negative(y)) return faulted(reasons::divisionbyzero);
        return iszero(y) ? faulted(reasons::zerotozero) : undecided(reasons::undecidedexponent);
    }
    if (negative(x)) return faulted(reasons::negativebase);
    if (!positive(x)) return undecided(reasons::undecidedbase);
    return boundedexp(k, product(k.at, y, logarithm(k, x)), whole);
}

outcome logbound(constants &k, const interval &a, operation op) {
    if (!positive(a)) {
        if (iszero(a)) return faulted(reasons::logofzero);
        if (negative(a)) return faulted(reasons::logofnegative);
        if (signof(a.hi) == 0) return faulted(reasons::logofnotpositive);
        return undecided(reasons::undecidedlog);
    }
    const interval l = logarithm(k, a);
    if (op == operation::log2) return bounded(quotient(k.at, l, ln2(k)));
    if (op == operation::log10) return bounded(quotient(k.at, l, ln10(k)));
    return bounded(l);
}

// exactright: the exponent of a power where it is exact, else null.
outcome nodebound(constants &k, const expression &x, const node &n, const interval *a, const interval *b,
                  const ratio *exactright) {
    const working at = k.at;
    switch (n.op) {
    case operation::literal: return literalbound(at, x.literals[static_cast<std::size_t>(n.literal)], n.whole);
    case operation::pi: return bounded(pi(k));
    case operation::e: return bounded(eulernumber(k));
    case operation::phi: return bounded(goldenratio(k));
    case operation::negate: return bounded(negated(*a));
    case operation::add: return bounded(sum(at, *a, *b));
    case operation::subtract: return bounded(difference(at, *a, *b));
    case operation::multiply: return bounded(product(at, *a, *b));
    case operation::divide:
        if (iszero(*b)) return faulted(reasons::divisionbyzero);
        if (containszero(*b)) return undecided(reasons::undecideddivisor);
        return bounded(quotient(at, *a, *b));
    case operation::power:
        if (exactright && isinteger(*exactright)) return integerpowerbound(k, *a, exactright->n, n.whole);
        return powerbound(k, *a, *b, n.whole);
    case operation::sqrt:
        if (negative(*a)) return faulted(reasons::negativeroot);
        if (signof(a->lo) < 0) return undecided(reasons::undecidedroot);
        return bounded(squareroot(at, *a));
    case operation::cbrt: return bounded(cuberoot(at, *a));
    case operation::exp: return boundedexp(k, *a, n.whole);
    case operation::ln:
    case operation::log2:
    case operation::log10: return logbound(k, *a, n.op);
    }
    return {};
}

struct decision {
    bool decided = false;
    evaluated result;
};

evaluated accept(double value) { return {true, value, 0, {}}; }
evaluated reject(std::size_t offset, std::string reason) { return {false, 0.0, offset, std::move(reason)}; }

evaluated roundexact(const ratio &r, std::size_t offset) {
    const nearestdouble d = nearest(r);
    if (d.kind == roundedkind::overflow) return reject(offset, reasons::toolarge);
    if (d.kind == roundedkind::zero && r.n != 0) return reject(offset, reasons::toosmall);
    return accept(d.kind == roundedkind::zero ? 0.0 : todouble(d));
}

// Both ends round alike: that is the double of every value between them.
decision roundbound(const interval &a, std::size_t offset) {
    const nearestdouble lo = nearest(a.lo), hi = nearest(a.hi);
    if (lo.kind == roundedkind::zero && hi.kind == roundedkind::zero) {
        if (iszero(a)) return {true, accept(0.0)};
        if (positive(a) || negative(a)) return {true, reject(offset, reasons::toosmall)};
        return {false, reject(offset, reasons::undecidedzero)};
    }
    if (!(lo == hi)) return {false, reject(offset, reasons::undecidedhalfway)};
    if (lo.kind == roundedkind::overflow) return {true, reject(offset, reasons::toolarge)};
    return {true, accept(todouble(lo))};
}

// One pass at one precision: a final verdict, or the reason it is undecided.
decision boundpass(workmeter &w, std::int64_t bits, const expression &x, const std::vector<exactoutcome> &exact) {
    constants k{{&w, bits}, {}, {}, {}, {}, {}, {}};
    std::vector<outcome> bounds(x.nodes.size());
    std::optional<evaluated> firstundecided;
    for (std::size_t i = 0; i < x.nodes.size(); ++i) {
        const node &n = x.nodes[i];
        if (exact[i].value) {
            bounds[i] = bounded(ratiointerval(k.at, *exact[i].value));
            continue;
        }
        w.spent += nodecost * static_cast<std::uint64_t>(bits / 64 + 1);
        const interval *a = operandbound(bounds, n.left), *b = operandbound(bounds, n.right);
        if ((n.left >= 0 && !a) || (n.right >= 0 && !b)) continue;  // above an undecided part
        const std::optional<ratio> *right = n.right >= 0 ? &exact[static_cast<std::size_t>(n.right)].value : nullptr;
        outcome o = nodebound(k, x, n, a, b, right && *right ? &**right : nullptr);
        // Too much work is a fault of the whole, not of the part it ran out in.
        if (w.over()) return {true, reject(0, reasons::toomuchwork)};
        if (o.fault) return {true, reject(n.offset, o.fault)};
        if (o.undecided) {
            if (!firstundecided) firstundecided = reject(n.offset, o.undecided);
            continue;
        }
        const range r = checkrange(*o.bound);
        if (r != range::inside) return {true, reject(n.offset, rangefault(r, n.whole))};
        bounds[i] = std::move(o);
    }
    if (firstundecided) return {false, *firstundecided};
    return roundbound(*bounds.back().bound, x.nodes.back().offset);
}

}  // namespace

evaluated evaluate(const expression &x) {
    workmeter w;
    w.limit = worklimit;
    std::vector<exactoutcome> exact(x.nodes.size());
    for (std::size_t i = 0; i < x.nodes.size(); ++i) {
        const node &n = x.nodes[i];
        if (!operandsexact(n, exact)) continue;
        exact[i] = exactnode(w, x, n, exact);
        if (exact[i].fault) return reject(n.offset, exact[i].fault);
        if (w.over()) return reject(0, reasons::toomuchwork);
    }
    if (exact.back().value) return roundexact(*exact.back().value, x.nodes.back().offset);
    decision d;
    for (std::int64_t bits = firstprecision; bits <= lastprecision; bits *= 2) {
        d = boundpass(w, bits, x, exact);
        if (d.decided) break;
    }
    return d.result;
}

}  // namespace fractions::detail
