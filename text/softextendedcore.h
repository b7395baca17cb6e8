#pragma once
// The arithmetic of softextended, inline: the walk divides and compares in
// its inner loop.
#include "text/softextended.h"

namespace fractions::detail {

// The arithmetic works on unpacked operands: a significand with its leading
// bit at bit 63 and the biased exponent of that bit, which denormals push to
// zero and below. Results are exact 128-bit values handed to one rounding.
struct softextendedcore {
    using u128 = unsigned128;
    static constexpr int bias = softextended::bias;
    static constexpr int maxfield = softextended::maxfield;
    static constexpr std::uint64_t topbit = softextended::topbit;
    static constexpr std::uint16_t signbit = softextended::signbit;
    // The value of a significand unit is 2^(exponent - lsbshift).
    static constexpr int lsbshift = bias + 63;

    struct unpacked {
        std::uint64_t significand;
        int exponent;
    };

    static int leadingzeros(std::uint64_t x) { return __builtin_clzll(x); }
    static int leadingzeros(u128 x) {
        const auto high = static_cast<std::uint64_t>(x >> 64);
        return high != 0 ? leadingzeros(high) : 64 + leadingzeros(static_cast<std::uint64_t>(x));
    }

    static std::uint16_t signof(bool negative) { return negative ? signbit : 0; }
    static softextended zero(bool negative) {
        return softextended::fromfields(signof(negative), 0);
    }
    static softextended infinity(bool negative) {
        return softextended::fromfields(signof(negative) | maxfield, topbit);
    }
    static softextended nan() {
        return softextended::fromfields(signbit | maxfield, topbit | topbit >> 1);
    }
    // Zero, infinity or NaN: the operands the main paths do not take.
    static bool special(softextended x) { return x.sigbits == 0 || x.field() == maxfield; }

    // A finite non-zero operand.
    static unpacked unpack(softextended x) {
        const int field = x.field();
        if (field != 0) return {x.sigbits, field};
        const int shift = leadingzeros(x.sigbits);
        return {x.sigbits << shift, 1 - shift};
    }

    // ±m × 2^e, m > 0, rounded once to nearest even.
    static softextended round(bool negative, u128 m, int e) {
        const int shift = leadingzeros(m);
        m <<= shift;
        e -= shift;
        // The leading bit is now bit 127, worth 2^(e + 127).
        const int field = e + 127 + bias;
        if (field >= 1) return roundnormal(negative, m, field);
        return rounddenormal(negative, m, 1 - field);
    }

    static softextended roundnormal(bool negative, u128 m, int field) {
        auto significand = static_cast<std::uint64_t>(m >> 64);
        const auto rest = static_cast<std::uint64_t>(m);
        // Ties go to the even significand; bitwise, so that no branch guesses.
        const bool up = (rest > topbit) | ((rest == topbit) & ((significand & 1) != 0));
        significand += up;
        if (significand == 0) {
            significand = topbit;
            ++field;
        }
        if (field >= maxfield) return infinity(negative);
        return softextended::fromfields(static_cast<std::uint16_t>(signof(negative) | field),
                                        significand);
    }

    // m has its leading bit at 127 and lies 2^shift below the normal range's
    // grid: rounded to the denormal grid, which joins the normal one at 2^-16382.
    static softextended rounddenormal(bool negative, u128 m, int shift) {
        if (shift > 64) return zero(negative);
        std::uint64_t significand = 0;
        bool up = false;
        if (shift == 64) {
            up = m > (u128{1} << 127);
        } else {
            const int cut = 64 + shift;
            significand = static_cast<std::uint64_t>(m >> cut);
            const u128 rest = m & ((u128{1} << cut) - 1);
            const u128 half = u128{1} << (cut - 1);
            up = rest > half || (rest == half && (significand & 1) != 0);
        }
        if (up) ++significand;
        const auto field = static_cast<std::uint16_t>(significand >> 63);
        return softextended::fromfields(signof(negative) | field, significand);
    }

    // floor(a × 2^shift / d) and its remainder, for d with bit 63 set and a
    // quotient in [2^63, 2^64) (shift 63 or 64). A double estimate good to
    // 2^-50 is taken 2^16 low, so that the remainder it leaves is positive and
    // below 2^17 d; a second estimate of that remainder's quotient is off by
    // less than 2^-30, so a single correction makes it exact.
    static void divide(std::uint64_t a, int shift, std::uint64_t d, std::uint64_t &quotient,
                       std::uint64_t &remainder) {
        // d and a truncated to 53 bits: exact conversions, relative error below
        // 2^-52. The two divisions run side by side.
        const double dd = static_cast<double>(static_cast<std::int64_t>(d >> 11));
        const double ad = static_cast<double>(static_cast<std::int64_t>(a >> 11)) *
                          (shift == 64 ? 0x1p64 : 0x1p63);
        const double reciprocal = 0x1p13 / dd;
        const double estimate = ad / dd - (0x1p63 + 0x1p16);
        const std::uint64_t q0 =
            static_cast<std::uint64_t>(static_cast<std::int64_t>(estimate)) + topbit;
        const u128 rest = (static_cast<u128>(a) << shift) - static_cast<u128>(q0) * d;
        const double restd = static_cast<double>(static_cast<std::int64_t>(rest >> 24));
        auto q1 = static_cast<std::uint64_t>(static_cast<std::int64_t>(restd * reciprocal));
        // One step back or forward, by masks: which one no branch can guess.
        u128 last = rest - static_cast<u128>(q1) * d;
        const bool over = (static_cast<std::uint64_t>(last >> 64) >> 63) != 0;
        last += d & -static_cast<u128>(over);
        q1 -= over;
        const bool under = last >= d;
        last -= d & -static_cast<u128>(under);
        q1 += under;
        quotient = q0 + q1;
        remainder = static_cast<std::uint64_t>(last);
    }

    static softextended multiply(softextended a, softextended b) {
        const bool negative = a.negative() != b.negative();
        if (special(a) || special(b)) {
            if (a.nan() || b.nan()) return nan();
            if (a.infinite() || b.infinite()) {
                return a.sigbits == 0 || b.sigbits == 0 ? nan() : infinity(negative);
            }
            return zero(negative);
        }
        const unpacked x = unpack(a), y = unpack(b);
        // The product of two significands in [2^63, 2^64) has its leading bit
        // at 126 or 127: normal results need no search for it.
        const u128 m = static_cast<u128>(x.significand) * y.significand;
        const int e = x.exponent + y.exponent - 2 * lsbshift;
        const int shift = 1 - static_cast<int>(m >> 127);
        const int field = e - shift + 127 + bias;
        if (field >= 1) return roundnormal(negative, m << shift, field);
        return round(negative, m, e);
    }

    static softextended quotient(softextended a, softextended b) {
        const bool negative = a.negative() != b.negative();
        if (special(a) || special(b)) {
            if (a.nan() || b.nan()) return nan();
            if (a.infinite()) return b.infinite() ? nan() : infinity(negative);
            if (b.infinite()) return zero(negative);
            if (b.sigbits == 0) return a.sigbits == 0 ? nan() : infinity(negative);
            return zero(negative);
        }
        const unpacked x = unpack(a), y = unpack(b);
        const int shift = 63 + (x.significand < y.significand);
        std::uint64_t q = 0, r = 0;
        divide(x.significand, shift, y.significand, q, r);
        // The remainder, against half the divisor, as 64 bits below the
        // quotient: exact enough for either grid it is rounded to.
        const std::uint64_t other = y.significand - r;
        const std::uint64_t below = static_cast<std::uint64_t>(r >= other) << 63 |
                                    static_cast<std::uint64_t>(r != other && r != 0);
        // The quotient's leading bit is bit 63 of q, so bit 127 here.
        const u128 m = (static_cast<u128>(q) << 64) | below;
        const int e = x.exponent - y.exponent - shift - 64;
        const int field = e + 127 + bias;
        if (field >= 1) return roundnormal(negative, m, field);
        return round(negative, m, e);
    }

    static softextended sum(softextended a, softextended b, bool subtract) {
        const bool negativeb = b.negative() != subtract;
        if (special(a) || special(b)) {
            if (a.nan() || b.nan()) return nan();
            if (a.infinite()) return b.infinite() && a.negative() != negativeb ? nan() : a;
            if (b.infinite()) return infinity(negativeb);
            if (b.sigbits == 0) {
                if (a.sigbits != 0) return a;
                return zero(a.negative() && negativeb);
            }
            return subtract ? -b : b;
        }
        const unpacked x = unpack(a), y = unpack(b);
        // The larger magnitude first, chosen by selects rather than branches:
        // which one is larger no branch can guess.
        const bool swap =
            x.exponent < y.exponent || (x.exponent == y.exponent && x.significand < y.significand);
        const bool negative = swap ? negativeb : a.negative();
        const unpacked larger{swap ? y.significand : x.significand, swap ? y.exponent : x.exponent};
        const std::uint64_t smaller = swap ? x.significand : y.significand;
        const int distance = larger.exponent - (swap ? x.exponent : y.exponent);
        // Two bits of headroom above, 62 zero bits below the larger operand;
        // what the smaller loses below bit 0 is kept as a sticky bit there
        // (beyond 127 bits away all of it is lost, and it is not zero).
        const u128 large = static_cast<u128>(larger.significand) << 62;
        const u128 wide = static_cast<u128>(smaller) << 62;
        const int shift = distance < 127 ? distance : 127;
        const bool lost = (wide & ((u128{1} << shift) - 1)) != 0;
        const u128 small = (wide >> shift) | static_cast<u128>(lost);
        const u128 m = a.negative() == negativeb ? large + small : large - small;
        if (m == 0) return zero(false);
        return round(negative, m, larger.exponent - lsbshift - 62);
    }
};

inline softextended::softextended(double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    const bool negative = (bits >> 63) != 0;
    const int exponent = static_cast<int>((bits >> 52) & 0x7ff);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    const std::uint16_t sign = softextendedcore::signof(negative);
    if (exponent == 0x7ff) {
        *this = fraction == 0 ? softextendedcore::infinity(negative) : softextendedcore::nan();
    } else if (exponent != 0) {
        *this = fromfields(static_cast<std::uint16_t>(sign | (exponent - 1023 + bias)),
                           (fraction | std::uint64_t{1} << 52) << 11);
    } else if (fraction == 0) {
        *this = softextendedcore::zero(negative);
    } else {
        // A subnormal double: 2^-1074 per unit of its fraction.
        const int shift = softextendedcore::leadingzeros(fraction);
        *this = fromfields(static_cast<std::uint16_t>(sign | (63 - shift - 1074 + bias)),
                           fraction << shift);
    }
}

inline softextended softextended::fromparts(bool negative, std::uint64_t significand,
                                            int exponent) {
    if (significand == 0) return softextendedcore::zero(negative);
    return softextendedcore::round(negative, significand, exponent);
}

inline softextended softextended::add(softextended a, softextended b, bool subtract) {
    return softextendedcore::sum(a, b, subtract);
}

inline softextended operator*(softextended a, softextended b) {
    return softextendedcore::multiply(a, b);
}

inline softextended operator/(softextended a, softextended b) {
    return softextendedcore::quotient(a, b);
}

}  // namespace fractions::detail
