#pragma once
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>

// The digits shown depend on every intermediate being rounded once, to
// nearest even, to a 64-bit significand with a 15-bit exponent: the x87
// extended format. `extended` is that arithmetic on every platform.
//
// - Where long double is the x87 format (g++, clang and MinGW on x86-64), it
//   is long double: the compiler emits x87 instructions, which run with a
//   64-bit significand and round to nearest under `extendedmode` below,
//   and -ffp-contract=off keeps every operation a separate rounding.
// - Elsewhere (binary128 on aarch64 Linux, plain double on Apple Silicon and
//   with MSVC), and wherever FRACTIONS_SOFT_EXTENDED is defined, it is
//   softextended, which rounds each exact integer result itself in the same
//   format, so that both give the same bits.
#if defined(__x86_64__) && defined(__LDBL_MANT_DIG__) && __LDBL_MANT_DIG__ == 64 && \
    defined(__LDBL_MAX_EXP__) && __LDBL_MAX_EXP__ == 16384 && !defined(FRACTIONS_SOFT_EXTENDED)
#define FRACTIONS_X87_EXTENDED 1
#else
#include "text/softextended.h"
#endif

namespace fractions::detail {

#if FRACTIONS_X87_EXTENDED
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

// x truncated toward zero, for 0 <= x < 2^62. The plain conversion switches
// the x87's rounding mode there and back, which stalls it; instead x + 2^63,
// which lies in [2^63, 2^64) where the significand's unit is 1, holds the
// integer nearest x in its significand (the x87 keeps that in the low 8
// bytes), and that integer is stepped down where it lies above x.
inline std::uint64_t truncatedsmall(extended x) {
    const extended shifted = x + 0x1p63L;
    std::uint64_t significand = 0;
    std::memcpy(&significand, &shifted, sizeof significand);
    std::uint64_t n = significand - (std::uint64_t{1} << 63);
    if (static_cast<extended>(static_cast<std::int64_t>(n)) > x) --n;
    return n;
}

// The modes the digits are computed in, for as long as this lives, put back
// as they were after: the x87 with a 64-bit significand and rounding to
// nearest, the SSE unit (the doubles) rounding to nearest with no flush of
// subnormals to zero. A thread's modes are its own, and a program that
// links the search may have set others (some runtimes start the x87 with a
// 53-bit significand). Loading a mode stalls the units, so a mode is loaded
// only where it differs, as it seldom does.
class extendedmode {
public:
    extendedmode() {
        __asm__ volatile("fnstcw %0" : "=m"(savedx87));
        __asm__ volatile("stmxcsr %0" : "=m"(savedsse));
        std::uint16_t x87 = static_cast<std::uint16_t>((savedx87 & ~x87precisionrounding) | x87extendednearest);
        std::uint32_t sse = (savedsse & ~ssemodes) | sseflagsonly;
        setx87 = x87 != savedx87;
        setsse = sse != savedsse;
        if (setx87) __asm__ volatile("fldcw %0" : : "m"(x87));
        if (setsse) __asm__ volatile("ldmxcsr %0" : : "m"(sse));
    }
    ~extendedmode() {
        if (setx87) __asm__ volatile("fldcw %0" : : "m"(savedx87));
        if (setsse) __asm__ volatile("ldmxcsr %0" : : "m"(savedsse));
    }
    extendedmode(const extendedmode &) = delete;
    extendedmode &operator=(const extendedmode &) = delete;

private:
    // Precision control (bits 8-9) and rounding control (10-11): 64 bits, nearest.
    static constexpr std::uint16_t x87precisionrounding = 0x0F00;
    static constexpr std::uint16_t x87extendednearest = 0x0300;
    // Flush to zero (15), rounding control (13-14), denormals are zero (6):
    // all off, so rounding to nearest with subnormals kept.
    static constexpr std::uint32_t ssemodes = 0xE040;
    static constexpr std::uint32_t sseflagsonly = 0;
    std::uint16_t savedx87;
    std::uint32_t savedsse;
    bool setx87, setsse;
};
#else
using extended = softextended;

inline extended absolute(extended x) { return x.absolute(); }
inline bool isnotanumber(extended x) { return x.nan(); }
inline extended floorof(extended x) { return x.floor(); }

inline extended makeextended(bool negative, std::uint64_t significand, int exponent) {
    return softextended::fromparts(negative, significand, exponent);
}

inline std::uint64_t truncatedsmall(extended x) { return static_cast<std::uint64_t>(x); }

// The software type rounds by its own rules; the doubles beside it need
// rounding to nearest, whatever the thread's mode was, put back after.
class extendedmode {
public:
    extendedmode() : saved(std::fegetround()) { std::fesetround(FE_TONEAREST); }
    ~extendedmode() { std::fesetround(saved); }
    extendedmode(const extendedmode &) = delete;
    extendedmode &operator=(const extendedmode &) = delete;

private:
    int saved;
};
#endif

}  // namespace fractions::detail
