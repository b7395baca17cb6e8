#include "evaluation.h"

#include <optional>
#include <vector>

#include "bounds.h"
#include "nearest.h"
#include "ratio.h"
#include "reasons.h"

namespace fractions::detail {

// The exact pass computes every part whose operands are exact and whose
// value is rational: decimals (their exponents kept as counts, see
// ratio.h), ratios, integer powers, roots that are exact (sqrt(9/4),
// 8^(1/3)), logs of exact powers (log2(8)), 1\1 and 12\12; a fault there
// (a division by an exact 0 ...) is final. A product with an exact 0, a
// quotient of one, and a power to an exact 0, of an exact 0 or of an exact
// 1 are exact too whatever the other operand is, once that operand has a
// value: 0*pi is 0 and (-2)^(0*pi) is 1, and the passes below still bound
// the operand, so that 0*sqrt(pi-4) is refused. The other parts, and all
// above them, are bounded by intervals at rising precision: each interval
// contains the exact value, so once both ends of the whole round to the
// same double the rounding of the exact value is that double (rounding to
// nearest is monotone). A bound that reaches past the magnitude bound at
// one end only is undecided at that precision, not a fault. A value that
// is exactly a midpoint or exactly 0 by an irrational path is never decided
// that way: the precision is capped, and so is the work, and such a text is
// rejected.

namespace {

// 128 bits decide nearly every text at once; each pass doubles it.
constexpr std::int64_t firstprecision = 128;
constexpr std::int64_t lastprecision = 4096;
// Each part evaluated in a pass costs about this many units per word of
// precision beyond its products: copies, sums, comparisons.
constexpr std::uint64_t nodecost = 64;
// Integer powers up to this exponent by squaring (20 squarings at most,
// magnitudes of 2^40 at most), beyond by exp and ln.
constexpr std::int64_t squaringlimit = 1 << 20;
// A rational power p/q is kept exact for p and q up to this.
constexpr std::int64_t exactpowerlimit = std::int64_t{1} << 31;
// An exact value is rounded exactly while 5^|fives| has at most about
// exactbits bits; with more it is no double and no midpoint between two
// (each is m 2^k for an m < 2^54), so its bounds decide its rounding.
constexpr std::int64_t roundedfives = exactbits * 3 / 7;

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

exactpart exactfault(const char *reason) { return {std::nullopt, reason, false}; }
exactpart exactvalue(std::optional<ratio> r) { return {std::move(r), nullptr, false}; }

exactpart exactpower(workmeter &w, const ratio &base, const ratio &exponent) {
    const int sign = signof(base);
    if (isinteger(exponent)) {
        if (sign == 0) {
            if (iszero(exponent)) return exactfault(reasons::zerotozero);
            if (signof(exponent) < 0) return exactfault(reasons::divisionbyzero);
            return exactvalue(ratio{});
        }
        return exactvalue(integerpower(w, base, exponent));
    }
    if (sign < 0) return exactfault(reasons::negativebase);
    if (sign == 0) return signof(exponent) > 0 ? exactvalue(ratio{}) : exactfault(reasons::divisionbyzero);
    if (isone(base)) return exactvalue(base);
    const auto parts = smallparts(exponent, exactpowerlimit);
    if (!parts) return {};
    const auto root = exactroot(w, base, parts->denominator);
    if (!root) return {};
    const std::optional<ratio> power = makeratio(w, parts->numerator, 1);  // a small integer: it fits
    return exactvalue(integerpower(w, *root, *power));
}

const char *logfault(const ratio &a) {
    const int sign = signof(a);
    return sign == 0 ? reasons::logofzero : sign < 0 ? reasons::logofnegative : nullptr;
}

exactpart exactlogarithm(workmeter &w, const ratio &a, unsigned base) {
    if (const char *f = logfault(a)) return exactfault(f);
    if (base == 0) return isone(a) ? exactvalue(ratio{}) : exactpart{};
    const auto k = exactlog(a, base);
    if (!k) return {};
    return exactvalue(makeratio(w, *k, 1));
}

std::optional<ratio> literalratio(workmeter &w, const literalvalue &l) {
    return makeratio(w, l.negative ? bigint(-l.mantissa) : l.mantissa, l.divisor, l.exponent, l.exponent);
}

// A part whose operands a and b (null where there is none) are exact.
exactpart exactnode(workmeter &w, const expression &x, const node &n, const ratio *a, const ratio *b) {
    switch (n.op) {
    case operation::literal: return exactvalue(literalratio(w, x.literals[static_cast<std::size_t>(n.literal)]));
    case operation::pi:
    case operation::e:
    case operation::phi: return {};
    case operation::negate: return exactvalue(negated(*a));
    case operation::add: return exactvalue(sum(w, *a, *b));
    case operation::subtract: return exactvalue(difference(w, *a, *b));
    case operation::multiply: return exactvalue(product(w, *a, *b));
    case operation::divide:
        if (signof(*b) == 0) return exactfault(reasons::divisionbyzero);
        return exactvalue(quotient(w, *a, *b));
    case operation::power: return exactpower(w, *a, *b);
    case operation::sqrt:
        if (signof(*a) < 0) return exactfault(reasons::negativeroot);
        return exactvalue(exactroot(w, *a, 2));
    case operation::cbrt: return exactvalue(exactroot(w, *a, 3));
    case operation::exp: return signof(*a) == 0 ? exactvalue(ratio{1, 1}) : exactpart{};
    case operation::ln: return exactlogarithm(w, *a, 0);
    case operation::log2: return exactlogarithm(w, *a, 2);
    case operation::log10: return exactlogarithm(w, *a, 10);
    }
    return {};
}

// A part with an operand that is not exact, exact all the same where the
// other is 0 (or 1 under a power); its conditions (pi^0 needs pi != 0,
// 0^x needs x > 0) are the passes' to check, as every part's are.
exactpart structuralnode(const node &n, const ratio *a, const ratio *b) {
    const auto zero = [](const ratio *r) { return r && iszero(*r); };
    const exactpart exactzero{ratio{}, nullptr, true}, exactone{ratio{1, 1}, nullptr, true};
    switch (n.op) {
    case operation::multiply: return zero(a) || zero(b) ? exactzero : exactpart{};
    case operation::divide: return zero(a) ? exactzero : exactpart{};
    case operation::power:
        if (zero(b) || (a && isone(*a))) return exactone;
        return zero(a) ? exactzero : exactpart{};
    default: return {};
    }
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

// e^t, with t checked against the magnitude bound first: a bound on t
// that reaches past it at one end only is undecided.
outcome boundedexp(constants &k, const interval &t, bool whole) {
    const dyadic beyond{exponentbeyondhalves, -1}, beyondbelow{-exponentbeyondhalves, -1};
    if (compare(t.lo, beyond) >= 0) return faulted(rangefault(range::toolarge, whole));
    if (compare(t.hi, beyondbelow) <= 0) return faulted(rangefault(range::toosmall, whole));
    if (compare(t.hi, {exponentlimit, 0}) >= 0) return undecided(reasons::undecidedlarge);
    if (compare(t.lo, {-exponentlimit, 0}) <= 0) return undecided(reasons::undecidedsmall);
    return bounded(exponential(k, t));
}

// x^n for an integer n: by squaring, or as ±e^(n ln |x|) for large n.
outcome integerpowerbound(constants &k, const interval &x, const ratio &n, bool whole) {
    const int sign = signof(n);
    if (iszero(x)) {
        if (sign == 0) return faulted(reasons::zerotozero);
        return sign > 0 ? bounded(x) : faulted(reasons::divisionbyzero);
    }
    const std::optional<std::int64_t> small = smallinteger(n, squaringlimit);
    if (containszero(x) && (sign <= 0 || !small)) return undecided(reasons::undecidedzerobase);
    if (sign == 0) return bounded(pointinterval({1, 0}));
    if (small) {
        const interval p = integerpower(k.at, x, static_cast<std::uint64_t>(sign > 0 ? *small : -*small));
        return bounded(sign > 0 ? p : quotient(k.at, pointinterval({1, 0}), p));
    }
    const bool flip = negative(x) && isodd(n);
    const interval t = product(k.at, ratiointerval(k.at, n), logarithm(k, negative(x) ? negated(x) : x));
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
        if (exactright && isinteger(*exactright)) return integerpowerbound(k, *a, *exactright, n.whole);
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

// None where its power of 5 is too large to form (see roundedfives).
std::optional<evaluated> roundexact(const ratio &r, std::size_t offset) {
    if ((r.fives < 0 ? -r.fives : r.fives) > roundedfives) return std::nullopt;
    const nearestdouble d = nearest(r);
    if (d.kind == roundedkind::overflow) return reject(offset, reasons::toolarge);
    if (d.kind == roundedkind::zero && r.n != 0) return reject(offset, reasons::toosmall);
    return accept(d.kind == roundedkind::zero ? 0.0 : todouble(d));
}

// Both ends round alike: that is the double of every value between them.
decision roundbound(const interval &a, std::size_t offset) {
    if (iszero(a)) return {true, accept(0.0)};
    if (containszero(a)) return {false, reject(offset, reasons::undecidedzero)};
    const nearestdouble lo = nearest(a.lo), hi = nearest(a.hi);
    if (lo.kind == roundedkind::zero && hi.kind == roundedkind::zero) return {true, reject(offset, reasons::toosmall)};
    if (!(lo == hi)) return {false, reject(offset, reasons::undecidedhalfway)};
    if (lo.kind == roundedkind::overflow) return {true, reject(offset, reasons::toolarge)};
    return {true, accept(todouble(lo))};
}

const ratio *exactvalueof(const exactparts &exact, int i) {
    if (i < 0) return nullptr;
    const exactpart &p = exact.parts[static_cast<std::size_t>(i)];
    return p.value ? &*p.value : nullptr;
}

bool ifbounded(const exactparts &exact, int i) { return i >= 0 && exact.parts[static_cast<std::size_t>(i)].ifbounded; }

enclosure faultat(std::size_t offset, const char *reason) { return {std::nullopt, reason, nullptr, offset}; }

}  // namespace

exactparts findexact(workmeter &w, const expression &x) {
    exactparts exact;
    exact.parts.resize(x.nodes.size());
    for (std::size_t i = 0; i < x.nodes.size(); ++i) {
        const node &n = x.nodes[i];
        const ratio *a = exactvalueof(exact, n.left), *b = exactvalueof(exact, n.right);
        exactpart &p = exact.parts[i];
        if ((n.left < 0 || a) && (n.right < 0 || b)) {
            p = exactnode(w, x, n, a, b);
            p.ifbounded = ifbounded(exact, n.left) || ifbounded(exact, n.right);
        } else {
            p = structuralnode(n, a, b);
        }
        if (p.fault && !p.ifbounded) {
            exact.fault = p.fault;
            exact.faultoffset = n.offset;
            return exact;
        }
        if (w.over()) {
            exact.fault = reasons::toomuchwork;
            exact.faultoffset = 0;
            return exact;
        }
    }
    return exact;
}

enclosure enclose(workmeter &w, const expression &x, const exactparts &exact, std::int64_t bits) {
    constants k{{&w, bits}, {}, {}, {}, {}, {}, {}};
    std::vector<outcome> bounds(x.nodes.size());
    enclosure result;
    const auto undecidedat = [&result](std::size_t offset, const char *reason) {
        if (result.undecided) return;
        result.undecided = reason;
        result.offset = offset;
    };
    for (std::size_t i = 0; i < x.nodes.size(); ++i) {
        const node &n = x.nodes[i];
        const exactpart &p = exact.parts[i];
        if (p.value && !p.ifbounded) {
            bounds[i] = bounded(ratiointerval(k.at, *p.value));
            continue;
        }
        w.spent += nodecost * static_cast<std::uint64_t>(bits / 64 + 1);
        const interval *a = operandbound(bounds, n.left), *b = operandbound(bounds, n.right);
        if ((n.left >= 0 && !a) || (n.right >= 0 && !b)) continue;  // above an undecided part
        if (p.fault) return faultat(n.offset, p.fault);
        outcome o = nodebound(k, x, n, a, b, exactvalueof(exact, n.right));
        // Too much work is a fault of the whole, not of the part it ran out in.
        if (w.over()) return faultat(0, reasons::toomuchwork);
        if (o.fault) return faultat(n.offset, o.fault);
        if (o.undecided) {
            undecidedat(n.offset, o.undecided);
            continue;
        }
        // Its conditions hold: an exact value is its own narrowest bound.
        if (p.value) o.bound = ratiointerval(k.at, *p.value);
        const range r = checkrange(*o.bound);
        if (r == range::undecided) {
            undecidedat(n.offset, reasons::undecidedlarge);
            continue;
        }
        if (r != range::inside) return faultat(n.offset, rangefault(r, n.whole));
        bounds[i] = std::move(o);
    }
    if (!result.undecided) {
        result.bound = std::move(bounds.back().bound);
        result.offset = x.nodes.back().offset;
    }
    return result;
}

evaluated evaluate(const expression &x) {
    workmeter w;
    w.limit = worklimit;
    const exactparts exact = findexact(w, x);
    if (exact.fault) return reject(exact.faultoffset, exact.fault);
    const exactpart &whole = exact.parts.back();
    const std::size_t offset = x.nodes.back().offset;
    if (whole.value && !whole.ifbounded) {
        if (auto r = roundexact(*whole.value, offset)) return *r;
    }
    evaluated last;
    for (std::int64_t bits = firstprecision; bits <= lastprecision; bits *= 2) {
        const enclosure e = enclose(w, x, exact, bits);
        if (e.fault) return reject(e.offset, e.fault);
        if (e.undecided) {
            last = reject(e.offset, e.undecided);
            continue;
        }
        if (whole.value) {
            if (auto r = roundexact(*whole.value, offset)) return *r;
        }
        const decision d = roundbound(*e.bound, offset);
        if (d.decided) return d.result;
        last = d.result;
    }
    return last;
}

}  // namespace fractions::detail
