#include "ratio.h"

namespace fractions::detail {

namespace {

bool fits(const bigint &n, const bigint &d) { return bitlength(n) + bitlength(d) <= exactbits; }

// floor(root) of a positive integer if it is an exact q-th power.
std::optional<bigint> exactintegerroot(workmeter &w, const bigint &x, std::uint32_t q) {
    const bigint r = integerroot(w, x, q);
    if (pow(r, q) != x) return std::nullopt;
    return r;
}

// n = base^k for some k >= 0: k, the lowest set bit of a power of two or ten.
std::optional<bigint> integerlog(workmeter &w, const bigint &n, unsigned base) {
    if (n == 1) return bigint(0);
    const std::uint64_t k = boost::multiprecision::lsb(n);
    const bigint power = base == 2 ? bigint(1) << static_cast<unsigned>(k) : poweroften(w, k);
    if (power != n) return std::nullopt;
    return bigint(k);
}

}  // namespace

std::optional<ratio> makeratio(workmeter &w, bigint n, bigint d) {
    if (d < 0) {
        n = -n;
        d = -d;
    }
    chargegcd(w, n, d);
    const bigint g = gcd(n, d);
    if (g != 1) {
        n /= g;
        d /= g;
    }
    if (!fits(n, d)) return std::nullopt;
    return ratio{std::move(n), std::move(d)};
}

int signof(const ratio &a) { return a.n > 0 ? 1 : a.n < 0 ? -1 : 0; }
bool isinteger(const ratio &a) { return a.d == 1; }
bool isone(const ratio &a) { return a.n == 1 && a.d == 1; }

ratio negated(ratio a) {
    a.n = -a.n;
    return a;
}

std::optional<ratio> sum(workmeter &w, const ratio &a, const ratio &b) {
    chargeproduct(w, a.n, b.d);
    chargeproduct(w, a.d, b.d);
    return makeratio(w, a.n * b.d + b.n * a.d, a.d * b.d);
}

std::optional<ratio> difference(workmeter &w, const ratio &a, const ratio &b) {
    return sum(w, a, negated(b));
}

std::optional<ratio> product(workmeter &w, const ratio &a, const ratio &b) {
    chargeproduct(w, a.n, b.n);
    chargeproduct(w, a.d, b.d);
    return makeratio(w, a.n * b.n, a.d * b.d);
}

std::optional<ratio> quotient(workmeter &w, const ratio &a, const ratio &b) {
    chargeproduct(w, a.n, b.d);
    chargeproduct(w, a.d, b.n);
    return makeratio(w, a.n * b.d, a.d * b.n);
}

std::optional<ratio> integerpower(workmeter &w, const ratio &a, const bigint &k) {
    if (k == 0) return ratio{1, 1};
    if (abs(a.n) == 1 && a.d == 1) return ratio{(a.n < 0 && bit_test(k, 0)) ? -1 : 1, 1};
    // The size of the power, estimated before it is computed.
    const bigint magnitude = abs(k);
    if (bitlength(magnitude) > 32 || magnitude * (bitlength(a.n) + bitlength(a.d)) > exactbits) {
        return std::nullopt;
    }
    const auto e = static_cast<unsigned>(magnitude);
    bigint n = pow(a.n, e), d = pow(a.d, e);
    chargeproduct(w, n, d);
    // Powers of coprime numbers are coprime: still in lowest terms.
    if (k < 0) {
        std::swap(n, d);
        if (d < 0) {
            n = -n;
            d = -d;
        }
    }
    return ratio{std::move(n), std::move(d)};
}

std::optional<ratio> exactroot(workmeter &w, const ratio &a, const bigint &q) {
    if (a.n == 0 || isone(a)) return a;
    // A q-th power of an integer other than 0 and 1 has more than q bits.
    if (q > exactbits) return std::nullopt;
    const auto root = static_cast<std::uint32_t>(q);
    const auto n = exactintegerroot(w, abs(a.n), root);
    if (!n) return std::nullopt;
    const auto d = exactintegerroot(w, a.d, root);
    if (!d) return std::nullopt;
    return ratio{a.n < 0 ? bigint(-*n) : *n, *d};
}

std::optional<bigint> exactlog(workmeter &w, const ratio &a, unsigned base) {
    if (a.d == 1) return integerlog(w, a.n, base);
    if (a.n != 1) return std::nullopt;
    const auto k = integerlog(w, a.d, base);
    if (!k) return std::nullopt;
    return bigint(-*k);
}

}  // namespace fractions::detail
