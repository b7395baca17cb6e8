#pragma once
#include <cstdint>
#include <type_traits>

namespace fractions::detail {

// An unsigned 128-bit integer made of two 64-bit words, for compilers that
// have none of their own (32-bit targets): the operations the arithmetic
// uses, each modulo 2^128 as unsigned __int128's are, so that both give the
// same bits. Integers convert to it as they convert to unsigned __int128
// (signed ones sign-extended), and back only explicitly, keeping the low
// bits. Shift counts lie in [0, 128), as for the built-in type. All of it is
// constexpr, so that tables of such numbers are made at compile time, and
// works on values only, never on their bytes in memory.
class wideinteger {
public:
    constexpr wideinteger() = default;
    template <typename integer, std::enable_if_t<std::is_integral_v<integer>, int> = 0>
    constexpr wideinteger(integer value) : lowword(static_cast<std::uint64_t>(value)) {
        if constexpr (std::is_signed_v<integer>) {
            if (value < 0) highword = ~std::uint64_t{0};
        }
    }
    static constexpr wideinteger fromwords(std::uint64_t high, std::uint64_t low) {
        wideinteger x;
        x.highword = high;
        x.lowword = low;
        return x;
    }

    template <typename integer, std::enable_if_t<std::is_integral_v<integer>, int> = 0>
    explicit constexpr operator integer() const {
        if constexpr (std::is_same_v<integer, bool>) {
            return (highword | lowword) != 0;
        } else {
            return static_cast<integer>(lowword);
        }
    }

    constexpr std::uint64_t high() const { return highword; }
    constexpr std::uint64_t low() const { return lowword; }

    // The full product of two words, from four products of 32-bit halves,
    // which every target multiplies in one instruction.
    static constexpr wideinteger product(std::uint64_t a, std::uint64_t b) {
        constexpr std::uint64_t half = 0xffffffff;
        const std::uint64_t a0 = a & half, a1 = a >> 32, b0 = b & half, b1 = b >> 32;
        const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
        // Below 3 × 2^32: no carry is lost.
        const std::uint64_t middle = (p00 >> 32) + (p01 & half) + (p10 & half);
        return fromwords(p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32),
                         middle << 32 | (p00 & half));
    }

    friend constexpr wideinteger operator+(wideinteger a, wideinteger b) {
        const std::uint64_t low = a.lowword + b.lowword;
        return fromwords(a.highword + b.highword + (low < a.lowword), low);
    }
    friend constexpr wideinteger operator-(wideinteger a, wideinteger b) {
        return fromwords(a.highword - b.highword - (a.lowword < b.lowword), a.lowword - b.lowword);
    }
    friend constexpr wideinteger operator-(wideinteger a) { return wideinteger{} - a; }
    friend constexpr wideinteger operator*(wideinteger a, wideinteger b) {
        const wideinteger low = product(a.lowword, b.lowword);
        return fromwords(low.highword + a.lowword * b.highword + a.highword * b.lowword,
                         low.lowword);
    }
    // One bit at a time: for tables made at compile time, not for loops.
    // d must not be 0, as for the built-in type.
    friend constexpr wideinteger operator/(wideinteger a, wideinteger d) {
        wideinteger q, r;
        // r has no more bits than those of a taken so far: the shift never
        // carries out of it.
        for (int bit = 127; bit >= 0; --bit) {
            r = r << 1 | ((a >> bit).lowword & 1);
            const bool fits = r >= d;
            if (fits) r -= d;
            q = q << 1 | wideinteger(fits);
        }
        return q;
    }

    friend constexpr wideinteger operator&(wideinteger a, wideinteger b) {
        return fromwords(a.highword & b.highword, a.lowword & b.lowword);
    }
    friend constexpr wideinteger operator|(wideinteger a, wideinteger b) {
        return fromwords(a.highword | b.highword, a.lowword | b.lowword);
    }
    friend constexpr wideinteger operator^(wideinteger a, wideinteger b) {
        return fromwords(a.highword ^ b.highword, a.lowword ^ b.lowword);
    }
    friend constexpr wideinteger operator~(wideinteger a) {
        return fromwords(~a.highword, ~a.lowword);
    }
    // A word shifted by 64 would be undefined: those counts take their own way.
    friend constexpr wideinteger operator<<(wideinteger a, int n) {
        if (n == 0) return a;
        if (n >= 64) return fromwords(a.lowword << (n - 64), 0);
        return fromwords(a.highword << n | a.lowword >> (64 - n), a.lowword << n);
    }
    friend constexpr wideinteger operator>>(wideinteger a, int n) {
        if (n == 0) return a;
        if (n >= 64) return fromwords(0, a.highword >> (n - 64));
        return fromwords(a.highword >> n, a.lowword >> n | a.highword << (64 - n));
    }

    constexpr wideinteger &operator+=(wideinteger b) { return *this = *this + b; }
    constexpr wideinteger &operator-=(wideinteger b) { return *this = *this - b; }
    constexpr wideinteger &operator++() { return *this = *this + 1; }
    constexpr wideinteger &operator<<=(int n) { return *this = *this << n; }
    constexpr wideinteger &operator>>=(int n) { return *this = *this >> n; }

    friend constexpr bool operator==(wideinteger a, wideinteger b) {
        return a.highword == b.highword && a.lowword == b.lowword;
    }
    friend constexpr bool operator!=(wideinteger a, wideinteger b) { return !(a == b); }
    friend constexpr bool operator<(wideinteger a, wideinteger b) {
        return a.highword < b.highword || (a.highword == b.highword && a.lowword < b.lowword);
    }
    friend constexpr bool operator>(wideinteger a, wideinteger b) { return b < a; }
    friend constexpr bool operator<=(wideinteger a, wideinteger b) { return !(b < a); }
    friend constexpr bool operator>=(wideinteger a, wideinteger b) { return !(a < b); }

private:
    std::uint64_t highword = 0;
    std::uint64_t lowword = 0;
};

// The 128-bit unsigned integer the arithmetic works in: the compiler's own
// where it has one, else ours; FRACTIONS_PORTABLE_WIDE chooses ours anyway,
// to test and measure it beside the built-in one.
#if defined(__SIZEOF_INT128__) && !defined(FRACTIONS_PORTABLE_WIDE)
using unsigned128 = unsigned __int128;
#else
using unsigned128 = wideinteger;
#endif

}  // namespace fractions::detail
