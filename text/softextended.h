#pragma once
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "text/wideinteger.h"

namespace fractions::detail {

// A binary floating-point number with a 64-bit significand and a 15-bit
// exponent, stored as the x87 extended format stores it: the significand with
// its leading bit explicit, and the sign and the biased exponent (bias 16383)
// in 16 bits. Every operation rounds the exact result once, to nearest with
// ties to even: to 64 bits for normal results, directly to the denormal grid
// (steps of 2^-16445) below 2^-16382, and to infinity on overflow. NaN results
// are the x87 default NaN; which NaN is not part of any result worth comparing.
class softextended {
public:
    constexpr softextended() = default;
    softextended(double value);
    template <
        typename integer,
        std::enable_if_t<std::is_integral_v<integer> && !std::is_same_v<integer, bool>, int> = 0>
    softextended(integer value) {
        if constexpr (std::is_signed_v<integer>) {
            *this = fromsigned(static_cast<std::int64_t>(value));
        } else {
            *this = fromunsigned(static_cast<std::uint64_t>(value));
        }
    }
    // The hardware format must not slip in by way of a conversion.
    softextended(long double) = delete;

    static softextended fromfields(std::uint16_t signexponent, std::uint64_t significand) {
        softextended x;
        x.sebits = signexponent;
        x.sigbits = significand;
        return x;
    }
    // ±significand × 2^exponent, exact only where it is representable.
    static softextended fromparts(bool negative, std::uint64_t significand, int exponent);

    std::uint16_t signexponent() const { return sebits; }
    std::uint64_t significand() const { return sigbits; }
    bool negative() const { return (sebits & signbit) != 0; }
    bool nan() const { return field() == maxfield && sigbits != topbit; }
    bool infinite() const { return field() == maxfield && sigbits == topbit; }

    // Correctly rounded: subnormal doubles and overflow to infinity included.
    explicit operator double() const;
    // Truncated toward zero. Defined only for finite values in (-1, 2^64)
    // for the unsigned and (-2^63 - 1, 2^63) for the signed result; elsewhere
    // the result is unspecified (0 for NaN, else the nearest end of the
    // range), but never undefined behaviour.
    explicit operator std::uint64_t() const;
    explicit operator std::int64_t() const;

    friend softextended operator+(softextended a, softextended b) { return add(a, b, false); }
    friend softextended operator-(softextended a, softextended b) { return add(a, b, true); }
    friend softextended operator*(softextended a, softextended b);
    friend softextended operator/(softextended a, softextended b);
    friend softextended operator-(softextended a) {
        a.sebits ^= signbit;
        return a;
    }
    softextended &operator+=(softextended b) { return *this = *this + b; }
    softextended &operator-=(softextended b) { return *this = *this - b; }
    softextended &operator*=(softextended b) { return *this = *this * b; }
    softextended &operator/=(softextended b) { return *this = *this / b; }

    // NaN is unordered: every compare with it is false, except !=.
    friend bool operator<(softextended a, softextended b) {
        return !a.nan() && !b.nan() && a.orderkey() < b.orderkey();
    }
    friend bool operator>(softextended a, softextended b) { return b < a; }
    friend bool operator<=(softextended a, softextended b) {
        return !a.nan() && !b.nan() && a.orderkey() <= b.orderkey();
    }
    friend bool operator>=(softextended a, softextended b) { return b <= a; }
    friend bool operator==(softextended a, softextended b) {
        return !a.nan() && !b.nan() && a.orderkey() == b.orderkey();
    }
    friend bool operator!=(softextended a, softextended b) { return !(a == b); }

    softextended absolute() const {
        softextended x = *this;
        x.sebits &= maxfield;
        return x;
    }
    // Rounded toward minus infinity, exact.
    softextended floor() const;

private:
    static constexpr std::uint16_t signbit = 0x8000;
    static constexpr int maxfield = 0x7fff;
    static constexpr int bias = 16383;
    static constexpr std::uint64_t topbit = std::uint64_t{1} << 63;

    int field() const { return sebits & maxfield; }
    // Orders all non-NaN values, both zeros equal: the signed magnitude
    // (below 2^79) offset by 2^127, so that unsigned order is numeric order.
    unsigned128 orderkey() const {
        const unsigned128 magnitude =
            sigbits == 0 ? 0 : static_cast<unsigned128>(field()) << 64 | sigbits;
        const unsigned128 zero = unsigned128{1} << 127;
        return negative() ? zero - magnitude : zero + magnitude;
    }

    static softextended fromsigned(std::int64_t value);
    static softextended fromunsigned(std::uint64_t value);
    static softextended add(softextended a, softextended b, bool subtract);

    std::uint64_t sigbits = 0;
    std::uint16_t sebits = 0;

    friend struct softextendedcore;
};

}  // namespace fractions::detail

#include "text/softextendedcore.h"
