// Our own 128-bit integer: a table of results at the words' edges (carries,
// borrows, wrapping, shifts by 0, 63, 64 and 127, divisors above 2^127),
// worked out apart from either type; where the compiler has unsigned
// __int128, a seeded random comparison with it; and the fingerprint of a
// fixed draw, which carries that comparison to targets without it.
#include "text/wideinteger.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

using namespace fractions::detail;

namespace {

constexpr std::uint64_t ones = ~std::uint64_t{0};
constexpr std::uint64_t top = std::uint64_t{1} << 63;

// Builds a value from its high and low 64-bit words.
wideinteger w(std::uint64_t high, std::uint64_t low) { return wideinteger::fromwords(high, low); }

// Prints 16 hex digits per word with a colon between, 33 characters plus the terminator.
std::string show(std::uint64_t high, std::uint64_t low) {
    char text[40];
    std::snprintf(text, sizeof text, "%016llx:%016llx", static_cast<unsigned long long>(high),
                  static_cast<unsigned long long>(low));
    return text;
}
std::string show(wideinteger x) { return show(x.high(), x.low()); }

// The tables of log2 are made at compile time: so must division be.
static_assert(wideinteger::fromwords(ones, ones) / 3 ==
              wideinteger::fromwords(0x5555555555555555, 0x5555555555555555));
// Shifts must also work at compile time; shifting 1 up to bit 127 and back must give 1.
static_assert((wideinteger{1} << 127 >> 127) == 1);

struct knowncase {
    const char *what;
    wideinteger result;
    std::uint64_t high, low;
};

TEST(WideInteger, KnownResults) {
    const wideinteger x = w(0x0123456789abcdef, 0xfedcba9876543210);
    const wideinteger mask = w(0xf0f0f0f0f0f0f0f0, 0xffff0000ffff0000);
    const wideinteger bits = w(0xff00ff00ff00ff00, 0x0f0f0f0f0f0f0f0f);
    // Pre-increment is checked separately from + 1: 2^64 - 1 must carry into the high word.
    wideinteger increment = w(0, ones);
    ++increment;
    // Worked cases: (2^64 - 1)^2 = 2^128 - 2^65 + 1, giving high ones - 1 and low 1. (3·2^64 +
    // 5)(7·2^64 + 11) wraps the 21·2^128 term away, leaving 33 + 35 = 68 high and 55 low. (2^64 +
    // 1)(2^64 - 1) = 2^128 - 1, so that division is exact.
    const knowncase cases[] = {
        {"carry into the high word", w(0, ones) + 1, 1, 0},
        {"sum wraps at 2^128", w(ones, ones) + w(0, 2), 0, 1},
        {"++ carries", increment, 1, 0},
        {"borrow from the high word", w(1, 0) - 1, 0, ones},
        {"difference wraps", wideinteger{} - 1, ones, ones},
        {"-2^64", -w(1, 0), ones, 0},
        {"-0", -wideinteger{}, 0, 0},
        {"~", ~x, 0xfedcba9876543210, 0x0123456789abcdef},
        {"a negative int64 sign-extends", wideinteger(std::int64_t{-2}), ones, ones - 1},
        {"the least int64", wideinteger(std::numeric_limits<std::int64_t>::min()), ones, top},
        {"a negative int sign-extends", wideinteger(-1), ones, ones},
        {"an unsigned does not", wideinteger(ones), 0, ones},
        {"(2^64 - 1)^2", wideinteger::product(ones, ones), ones - 1, 1},
        {"a word times a word",
         wideinteger::product(0x123456789abcdef0, 0xfedcba9876543210),
         0x121fa00ad77d7422,
         0x236d88fe5618cf00},
        {"word by word, as a product", wideinteger(ones) * ones, ones - 1, 1},
        {"product wraps at 2^128", w(ones, ones) * w(ones, ones), 0, 1},
        {"cross terms", w(3, 5) * w(7, 11), 68, 55},
        {"<< 0", x << 0, 0x0123456789abcdef, 0xfedcba9876543210},
        {"<< 1", x << 1, 0x02468acf13579bdf, 0xfdb97530eca86420},
        {"<< 63", x << 63, 0xff6e5d4c3b2a1908, 0},
        {"<< 64", x << 64, 0xfedcba9876543210, 0},
        {"<< 65", x << 65, 0xfdb97530eca86420, 0},
        {"<< 127", wideinteger{1} << 127, top, 0},
        {">> 0", x >> 0, 0x0123456789abcdef, 0xfedcba9876543210},
        {">> 4", x >> 4, 0x00123456789abcde, 0xffedcba987654321},
        {">> 63", x >> 63, 0, 0x02468acf13579bdf},
        {">> 64", x >> 64, 0, 0x0123456789abcdef},
        {">> 100", x >> 100, 0, 0x0000000000123456},
        {">> 127", w(top, 0) >> 127, 0, 1},
        {"&", bits & mask, 0xf000f000f000f000, 0x0f0f00000f0f0000},
        {"|", bits | mask, 0xfff0fff0fff0fff0, 0xffff0f0fffff0f0f},
        {"^", bits ^ mask, 0x0ff00ff00ff00ff0, 0xf0f00f0ff0f00f0f},
        {"/ a small divisor", x / 0x100000001, 0x0000000001234567, 0x8888888876543210},
        {"/ 2^64 + 1", w(ones, ones) / w(1, 1), 0, ones},
        {"/ a divisor above 2^127", w(ones, ones) / w(top, 1), 0, 1},
        {"/ a larger divisor", w(top, 0) / w(top, 1), 0, 0},
        {"/ itself", w(ones, ones) / w(ones, ones), 0, 1},
    };
    for (const knowncase &c : cases) EXPECT_EQ(show(c.result), show(c.high, c.low)) << c.what;
}

// Narrowing conversions keep the low bits: the low word's all ones becomes -1 as int64, and
// 0x100000002 becomes 2 as uint32.
TEST(WideInteger, ComparesAndConverts) {
    EXPECT_TRUE(w(1, 0) > w(0, ones) && w(0, ones) < w(1, 0));
    EXPECT_TRUE(w(5, 1) < w(5, 2) && w(5, 2) >= w(5, 2) && w(5, 2) <= w(5, 2));
    EXPECT_TRUE(w(5, 2) == w(5, 2) && w(5, 2) != w(6, 2) && w(5, 2) != w(5, 3));
    // Comparisons with a plain uint64 are checked on either side.
    EXPECT_TRUE(std::uint64_t{7} < w(1, 0) && w(0, 7) == 7);
    EXPECT_EQ(static_cast<std::uint64_t>(w(5, 7)), 7u);
    EXPECT_EQ(static_cast<std::uint32_t>(w(0, 0x100000002)), 2u);
    EXPECT_EQ(static_cast<std::int64_t>(w(0, ones)), -1);
    EXPECT_EQ(static_cast<int>(w(0, top) >> 63), 1);
    EXPECT_TRUE(static_cast<bool>(w(1, 0)));
    EXPECT_FALSE(static_cast<bool>(wideinteger{}));
}

// Operands of every shape: small, one word, two, powers of two and their
// neighbours, runs of ones. Each draw in a statement of its own, so that
// the order of the calls, and so the draw, is the same with every compiler.
struct operands {
    // Two operands objects share this seed, so they produce identical sequences, which the
    // comparison with the built-in type relies on.
    std::mt19937_64 random{20250101};

    std::uint64_t below(std::uint64_t n) { return random() % n; }
    // A random word with k leading zeros, a power of two minus 0, 1 or 2 (at 2^0 this wraps to
    // every bit set), a run of ones with k trailing zeros, or a full random word, one way in four
    // each.
    std::uint64_t word() {
        const std::uint64_t kind = below(4), value = random();
        switch (kind) {
            case 0: return value >> below(64);
            case 1: return (std::uint64_t{1} << below(64)) - below(3);
            case 2: return ones << below(64);
            default: return value;
        }
    }
    // One draw in four has a zero high word and one in four a zero low word; the low word is drawn
    // even when discarded, so later draws do not shift.
    wideinteger any() {
        const std::uint64_t kind = below(4);
        const std::uint64_t high = kind == 0 ? 0 : word();
        const std::uint64_t low = word();
        return kind == 1 ? w(high, 0) : w(high, low);
    }
    int shift() { return static_cast<int>(below(128)); }
};

// What one draw gives: every operation on a pair of operands, as words.
template <typename number>
struct results {
    // Eleven values of two words each, one word of comparison flags, the two words of the word
    // product, a sign-extension word, a uint32 narrowing and a bool: 28 in all.
    static constexpr int count = 28;
    wideinteger x, y;
    int s;
    std::uint64_t words[count];

    // The members are initialised in declaration order, so x, y and the shift are drawn in that
    // order with every compiler.
    results(operands &draw, std::uint64_t (*high)(number), std::uint64_t (*low)(number))
        : x(draw.any()), y(draw.any()), s(draw.shift()) {
        // Builds the number from the two words, so both types see identical operands.
        const auto as = [](wideinteger v) {
            return static_cast<number>(v.high()) << 64 | static_cast<number>(v.low());
        };
        const number a = as(x), b = as(y);
        // A zero divisor becomes 1 for both types, keeping division defined.
        const number divisor = b == 0 ? number{1} : b;
        // The shift is below 128, so shifting is defined for the built-in type.
        const number values[] = {a + b, a - b, a * b, a / divisor, a & b, a | b, a ^ b,
                                 ~a, -a, a << s, a >> s};
        int n = 0;
        for (const number &v : values) {
            words[n++] = high(v);
            words[n++] = low(v);
        }
        // The six comparison results packed into bits 0 to 5 of one word.
        words[n++] = (a < b) | (a <= b) << 1 | (a > b) << 2 | (a >= b) << 3 | (a == b) << 4 |
                     (a != b) << 5;
        // The full 128-bit product of the two low words.
        const number p = static_cast<number>(x.low()) * y.low();
        words[n++] = high(p);
        words[n++] = low(p);
        // Sign-extends the low word through int64: the high word is all ones exactly when bit 63
        // is set.
        words[n++] = high(static_cast<number>(static_cast<std::int64_t>(x.low())));
        words[n++] = static_cast<std::uint32_t>(a);
        words[n++] = static_cast<bool>(a);
    }
};

std::uint64_t widehigh(wideinteger x) { return x.high(); }
std::uint64_t widelow(wideinteger x) { return x.low(); }

// FNV-1a over the results of a fixed draw. unsigned __int128 gives this
// fingerprint (tested below where it is there), so ours must everywhere.
constexpr std::uint64_t builtinfingerprint = 0x55b22ef468a7a93c;
constexpr int fixeddraw = 10000;

// One draw runs through all iterations; every result word is folded in with 64-bit FNV-1a, low
// byte first.
template <typename number>
std::uint64_t fingerprintof(std::uint64_t (*high)(number), std::uint64_t (*low)(number)) {
    std::uint64_t value = 0xcbf29ce484222325;
    operands draw;
    for (int i = 0; i < fixeddraw; ++i) {
        const results<number> r(draw, high, low);
        for (std::uint64_t word : r.words) {
            for (int k = 0; k < 8; ++k) {
                value ^= word >> (8 * k) & 0xff;
                value *= 0x100000001b3;
            }
        }
    }
    return value;
}

TEST(WideInteger, FixedDrawGivesTheBuiltInFingerprint) {
    EXPECT_EQ(fingerprintof<wideinteger>(widehigh, widelow), builtinfingerprint);
}

#ifdef __SIZEOF_INT128__

using builtin = unsigned __int128;
std::uint64_t builtinhigh(builtin x) { return static_cast<std::uint64_t>(x >> 64); }
std::uint64_t builtinlow(builtin x) { return static_cast<std::uint64_t>(x); }

// A mismatch is counted per differing word, so one draw can add several, and the loop stops once
// 10 have been reported.
TEST(WideIntegerAgainstBuiltIn, RandomOperands) {
    operands ours, theirs;
    int failures = 0;
    for (int i = 0; i < 50000 && failures < 10; ++i) {
        const results<wideinteger> a(ours, widehigh, widelow);
        const results<builtin> b(theirs, builtinhigh, builtinlow);
        for (int k = 0; k < results<builtin>::count; ++k) {
            if (a.words[k] == b.words[k]) continue;
            ++failures;
            ADD_FAILURE() << show(a.x) << ", " << show(a.y) << ", shift " << a.s << ": word "
                          << k << " is " << a.words[k] << ", built-in " << b.words[k];
        }
    }
}

TEST(WideIntegerAgainstBuiltIn, FixedDrawFingerprint) {
    EXPECT_EQ(fingerprintof<builtin>(builtinhigh, builtinlow), builtinfingerprint);
}

#else

TEST(WideIntegerAgainstBuiltIn, RandomOperands) {
    GTEST_SKIP() << "the compiler has no unsigned __int128 here";
}

#endif

}  // namespace
