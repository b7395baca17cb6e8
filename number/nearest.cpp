#include "nearest.h"

#include <algorithm>
#include <cstring>

namespace fractions::detail {

namespace {

constexpr std::int64_t significandbits = 53;
constexpr std::int64_t leastexponent = -1074;  // of the least subnormal, 2^-1074
constexpr std::int64_t fieldlimit = 2047;      // the exponent field of infinity
constexpr std::uint64_t hiddenbit = std::uint64_t{1} << 52;

bigint shifted(const bigint &m, std::int64_t s) { return m << static_cast<unsigned>(s); }

// a / b × 2^s for a, b > 0. With t = floor(log2) of the value, the unit of
// the last place is 2^q, q = max(t - 52, -1074); N = floor(value / 2^q)
// and the remainder compared with half a unit give the rounding, a tie
// going to the even N. A carry to 2^53 moves to the next binade.
nearestdouble roundpositive(const bigint &a, const bigint &b, std::int64_t s, bool negative) {
    const std::int64_t ta = bitlength(a) - 1, tb = bitlength(b) - 1;
    std::int64_t t = ta - tb + s;
    // a / b >= 2^(ta - tb) unless a 2^tb < b 2^ta.
    if (shifted(a, std::max<std::int64_t>(0, tb - ta)) < shifted(b, std::max<std::int64_t>(0, ta - tb))) --t;
    if (t >= 1024) return {roundedkind::overflow, negative, 0};
    if (t < leastexponent - 2) return {roundedkind::zero, negative, 0};  // below 2^-1076
    std::int64_t q = std::max(t - (significandbits - 1), leastexponent);
    const std::int64_t shift = s - q;
    const bigint numerator = shift >= 0 ? shifted(a, shift) : a;
    const bigint denominator = shift >= 0 ? b : shifted(b, -shift);
    bigint n, r;
    divide_qr(numerator, denominator, n, r);
    const bigint twice = r << 1;
    if (twice > denominator || (twice == denominator && bit_test(n, 0))) ++n;
    if (n == 0) return {roundedkind::zero, negative, 0};
    auto significand = static_cast<std::uint64_t>(n);
    if (significand == hiddenbit << 1) {
        significand = hiddenbit;
        ++q;
    }
    if (significand < hiddenbit) return {roundedkind::finite, negative, significand};  // subnormal
    const std::int64_t field = q - leastexponent + 1;
    if (field >= fieldlimit) return {roundedkind::overflow, negative, 0};
    return {roundedkind::finite, negative, static_cast<std::uint64_t>(field) << 52 | (significand - hiddenbit)};
}

}  // namespace

nearestdouble nearestquotient(const bigint &a, const bigint &b, bool negative) {
    return roundpositive(a, b, 0, negative);
}

nearestdouble nearest(const ratio &r) {
    if (r.n == 0) return {};
    bigint a = abs(r.n), b = r.d;
    (r.fives >= 0 ? a : b) *= pow(bigint(5), static_cast<unsigned>(r.fives >= 0 ? r.fives : -r.fives));
    return roundpositive(a, b, r.twos, r.n < 0);
}

nearestdouble nearest(const dyadic &x) {
    if (x.m == 0) return {};
    return roundpositive(abs(x.m), bigint(1), x.e, x.m < 0);
}

double todouble(const nearestdouble &d) {
    const std::uint64_t bits = (d.negative ? std::uint64_t{1} << 63 : 0) | d.bits;
    double x = 0;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

}  // namespace fractions::detail
