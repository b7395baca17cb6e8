/*
 * Converts softextended values to and from 64-bit integers and double, and rounds them down to
 * whole numbers. Integers come in normalized, with the leading bit at bit 63 and the field holding
 * its exponent. The conversions out read the unbiased exponent and shift or round the significand
 * to the target's grid. NaN, infinities and values out of range each go to a fixed result.
 */
#include "softextended.h"

#include <limits>

#include "text/softextendedcore.h"

namespace fractions::detail {

softextended softextended::fromunsigned(std::uint64_t value) {
    if (value == 0) return softextendedcore::zero(false);
    const int shift = softextendedcore::leadingzeros(value);
    // For example, 5 has 61 leading zeros, so it gets the field 2 + bias and the significand 5 <<
    // 61.
    return fromfields(static_cast<std::uint16_t>(63 - shift + bias), value << shift);
}

softextended softextended::fromsigned(std::int64_t value) {
    // Unsigned subtraction wraps, so INT64_MIN yields the magnitude 2^63 without signed overflow.
    const auto magnitude = value < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(value)
                                     : static_cast<std::uint64_t>(value);
    softextended x = fromunsigned(magnitude);
    if (value < 0) x.sebits |= signbit;
    return x;
}

softextended::operator double() const {
    if (nan()) return std::numeric_limits<double>::quiet_NaN();
    const double sign = negative() ? -1.0 : 1.0;
    if (infinite()) return sign * std::numeric_limits<double>::infinity();
    if (sigbits == 0 || field() == 0) return sign * 0.0;
    // The leading bit's exponent; a double keeps 53 bits from 2^-1022 on and
    // fewer below, down to its last at 2^-1074.
    const int exponent = field() - bias;
    if (exponent > 1023) return sign * std::numeric_limits<double>::infinity();
    // The number of significand bits dropped: 11 for normal doubles (64 - 53), and more for
    // subnormals; an exponent of -1030 gives 19.
    const int cut = exponent >= -1022 ? 11 : 11 - 1022 - exponent;
    if (cut > 64) return sign * 0.0;
    std::uint64_t kept = 0;
    bool up = false;
    if (cut == 64) {
        // Every bit is dropped, so only a value above half of 2^-1074 rounds up; an exact tie goes
        // to the even 0.
        up = sigbits > topbit;
    } else {
        kept = sigbits >> cut;
        const std::uint64_t rest = sigbits & ((std::uint64_t{1} << cut) - 1);
        const std::uint64_t half = std::uint64_t{1} << (cut - 1);
        up = rest > half || (rest == half && (kept & 1) != 0);
    }
    kept += up ? 1 : 0;
    // Added to the exponent field, the leading bit and any carry out of the
    // rounding step the exponent on, up to infinity's field.
    const std::uint64_t base =
        exponent >= -1022 ? static_cast<std::uint64_t>(exponent + 1022) << 52 : 0;
    const std::uint64_t bits = (base + kept) | (negative() ? topbit : 0);
    double result = 0;
    std::memcpy(&result, &bits, sizeof result);
    return result;
}

softextended::operator std::uint64_t() const {
    if (nan() || negative()) return 0;
    const int exponent = field() - bias;
    if (exponent < 0) return 0;
    if (exponent > 63) return ~std::uint64_t{0};
    // With the exponent in [0, 63], the shift drops the bits worth less than 1, which truncates
    // toward zero.
    return sigbits >> (63 - exponent);
}

softextended::operator std::int64_t() const {
    if (nan()) return 0;
    const int exponent = field() - bias;
    if (exponent < 0) return 0;
    if (exponent > 62) return negative() ? INT64_MIN : INT64_MAX;
    const auto magnitude = static_cast<std::int64_t>(sigbits >> (63 - exponent));
    return negative() ? -magnitude : magnitude;
}

softextended softextended::floor() const {
    const int exponent = field() - bias;
    if (softextendedcore::special(*this) || exponent >= 63) return *this;
    // A magnitude below 1 floors to -1 when negative, and otherwise to a zero that keeps the sign.
    if (exponent < 0) return negative() ? softextended(-1) : softextendedcore::zero(negative());
    const std::uint64_t fraction = (std::uint64_t{1} << (63 - exponent)) - 1;
    const softextended whole = fromfields(sebits, sigbits & ~fraction);
    // A negative value with a fraction steps one further down: -2.5 truncates to -2, then gives
    // -3.
    return negative() && (sigbits & fraction) != 0 ? whole - softextended(1) : whole;
}

}  // namespace fractions::detail
