#pragma once
#include <cmath>
#include <cstdint>
#include <cstring>

// The digits shown depend on every intermediate being rounded once, to
// nearest even, to a 64-bit significand with a 15-bit exponent: the x87
// extended format. `extended` is that arithmetic on every platform.
//
// - Where long double is the x87 format (g++, clang and MinGW on x86-64), it
//   is long double: the compiler emits x87 instructions, which run with a
//   64-bit significand and round to nearest in their start-up state, and
//   -ffp-contract=off keeps every operation a separate rounding.
// - Elsewhere (binary128 on aarch64 Linux, plain double on Apple Silicon and
//   with MSVC), and wherever FRACTIONS_SOFT_EXTENDED is defined, it is
//   softextended, which rounds each exact integer result itself in the same
//   format, so that both give the same bits.
#if defined(__LDBL_MANT_DIG__) && __LDBL_MANT_DIG__ == 64 && defined(__LDBL_MAX_EXP__) && \
    __LDBL_MAX_EXP__ == 16384 && !defined(FRACTIONS_SOFT_EXTENDED)
using extended = long double;

inline extended absolute(extended x) { return std::fabs(x); }
inline bool isnotanumber(extended x) { return std::isnan(x); }
// Rounded toward minus infinity: exact in either type.
inline extended floorof(extended x) { return std::floor(x); }

// ±significand × 2^exponent with significand's bit 63 set, exactly, for
// results in the normal range; laid out by hand, so that no library
// routine's rounding comes into it. The format's bytes, significand first
// and each value least significant byte first, are taken from the values
// by shifts: no integer's order in memory comes into it either.
inline extended makeextended(bool negative, std::uint64_t significand, int exponent) {
    const auto signexponent =
        static_cast<std::uint16_t>((negative ? 0x8000 : 0) | (exponent + 16383 + 63));
    const auto byte = [](std::uint64_t value, int n) {
        return static_cast<unsigned char>(value >> 8 * n);
    };
    const unsigned char bytes[sizeof(extended)] = {
        byte(significand, 0), byte(significand, 1), byte(significand, 2), byte(significand, 3),
        byte(significand, 4), byte(significand, 5), byte(significand, 6), byte(significand, 7),
        byte(signexponent, 0), byte(signexponent, 1)};
    extended x;
    std::memcpy(&x, bytes, sizeof x);
    return x;
}
#else
#include "text/softextended.h"
using extended = softextended;

inline extended absolute(extended x) { return x.absolute(); }
inline bool isnotanumber(extended x) { return x.nan(); }
inline extended floorof(extended x) { return x.floor(); }

inline extended makeextended(bool negative, std::uint64_t significand, int exponent) {
    return softextended::fromparts(negative, significand, exponent);
}
#endif
