// The software extended type against the x87 itself, bit for bit, on random
// operands drawn to reach every rounding path (ties, denormal results,
// overflow, exact results, cancellation, signed zeros, infinities, NaN); and
// a table of known results that holds on every platform.
#include "text/softextended.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "text/extended.h"

using namespace fractions::detail;

namespace {

// The explicit integer bit of the x87 significand, which every normal encoding and every infinity
// sets and which a denormal or zero clears.
constexpr std::uint64_t top = std::uint64_t{1} << 63;
// The exponent field of 1.0 is bias, 0x3fff; a normal value with field f lies in [2^(f-16383),
// 2^(f-16382)).
constexpr int bias = 16383;

// The raw 80-bit encoding: bit 15 of signexponent is the sign and its low 15 bits the exponent
// field. Equality is exact on both words, so two NaNs with different payloads differ; callers that
// take NaNs alike test isnanbits first.
struct bits {
    std::uint16_t signexponent;
    std::uint64_t significand;
    bool operator==(const bits &o) const {
        return signexponent == o.signexponent && significand == o.significand;
    }
};

bits bitsof(softextended x) { return {x.signexponent(), x.significand()}; }

// Formats as sign-exponent, a colon, then the significand in hex, e.g. 3fff:8000000000000000 for
// 1.0; that is 21 characters plus the terminator. The tests compare these strings so a failure
// prints readable encodings.
std::string show(bits b) {
    char text[48];
    std::snprintf(text, sizeof text, "%04x:%016llx", b.signexponent,
                  static_cast<unsigned long long>(b.significand));
    return text;
}

// Results known from the x87; they hold wherever softextended is built.
struct knowncase {
    const char *what;
    softextended result;
    bits expected;
};

// Each expected encoding below is worked out by hand from the rounding rule, so this test holds
// without x87 hardware.
TEST(SoftExtended, KnownResults) {
    const softextended one(1), ten(10), three(3);
    // Field 1 with only the integer bit set is 2^(1-16383), the least normal value.
    const softextended smallest = softextended::fromfields(0x0001, top);  // 2^-16382
    // Field 0x7ffe with every significand bit set is the largest finite value.
    const softextended largest = softextended::fromfields(0x7ffe, ~std::uint64_t{0});
    // Worked cases: the ulp of 1.0 is 2^-63, so 1 + 2^-64 is an exact tie and rounds to the even
    // 1.0, while 1 + 2^-63 is odd and adding 2^-64 rounds up to top | 2. The least denormal is
    // 2^-16445, so 2^-16446 ties to the even zero. 2^53 + 1 fits the 64-bit significand at field
    // 0x3fff + 53 = 0x4034, and 2^-1074 is normal here at field 16383 - 1074 = 0x3bcd. Overflow
    // gives the infinity 0x7fff:top, and 1 - 1 gives +0.
    const knowncase cases[] = {
        {"1/10", one / ten, {0x3ffb, 0xcccccccccccccccd}},
        {"1/3", one / three, {0x3ffd, 0xaaaaaaaaaaaaaaab}},
        {"0.1 as a double", softextended(0.1), {0x3ffb, 0xccccccccccccd000}},
        {"1/10 - 0.1", one / ten - softextended(0.1), {0xbfc5, 0xccc0000000000000}},
        {"tie to even, down", one + softextended(0x1p-64), {0x3fff, top}},
        {"tie to even, up", one + softextended(0x1p-63) + softextended(0x1p-64), {0x3fff, top | 2}},
        {"2^-16382 / 3, denormal", smallest / three, {0x0000, 0x2aaaaaaaaaaaaaab}},
        {"2^-16382 / 2^64, half of the least denormal",
         smallest / softextended(0x1p64),
         {0x0000, 0}},
        {"largest * 2, overflow", largest * softextended(2), {0x7fff, top}},
        {"-0 + -0", -softextended(0) + -softextended(0), {0x8000, 0}},
        {"1 - 1", one - one, {0x0000, 0}},
        {"-1 / 0", -one / softextended(0), {0xffff, top}},
        {"9007199254740993 (exact)",
         softextended(std::int64_t{9007199254740993}),
         {0x4034, 0x8000000000000400}},
        {"-2^63", softextended(std::numeric_limits<std::int64_t>::min()), {0xc03e, top}},
        {"2^64 - 1", softextended(~std::uint64_t{0}), {0x403e, ~std::uint64_t{0}}},
        {"smallest subnormal double", softextended(0x1p-1074), {0x3bcd, top}},
        {"floor -2.5", softextended(-2.5).floor(), {0xc000, 0xc000000000000000}},
    };
    for (const knowncase &c : cases) {
        EXPECT_EQ(show(bitsof(c.result)), show(c.expected)) << c.what;
    }
}

struct conversioncase {
    const char *what;
    softextended value;
    double expected;
};

// A double's ulp at 1.0 is 2^-52, so 1 + 2^-53 is a tie that rounds to the even 1.0 and any bit
// below it rounds up. The largest double's ulp is 2^971; adding 2^970 is a tie against an odd
// significand, so it rounds up to 2^1024, which is infinity.
TEST(SoftExtended, ConvertsToDouble) {
    const conversioncase cases[] = {
        {"1/10", softextended(1) / softextended(10), 0.1},
        {"tie at 53 bits, to even", softextended(1) + softextended(0x1p-53), 1.0},
        {"above the tie", softextended(1) + softextended(0x1p-53) + softextended(0x1p-60),
         1 + 0x1p-52},
        {"subnormal double", softextended(0x1.8p-1070) * softextended(1), 0x1.8p-1070},
        {"half of the least subnormal, to even", softextended(0x1p-1074) / softextended(2), 0.0},
        {"above that half", softextended(0x1.8p-1074) / softextended(2), 0x1p-1074},
        {"overflow", softextended(0x1p1023) * softextended(2), INFINITY},
        {"rounds up to overflow", softextended(0x1.fffffffffffffp1023) + softextended(0x1p970),
         INFINITY},
        {"minus zero", -softextended(0), -0.0},
    };
    for (const conversioncase &c : cases) {
        // EXPECT_EQ alone takes -0.0 and 0.0 as equal, hence the separate sign-bit check.
        const double d = static_cast<double>(c.value);
        EXPECT_EQ(d, c.expected) << c.what;
        EXPECT_EQ(std::signbit(d), std::signbit(c.expected)) << c.what;
    }
    // A NaN never equals itself, so it is tested with isnan rather than against an expected value.
    EXPECT_TRUE(std::isnan(static_cast<double>(softextended(0) / softextended(0))));
}

// 2^64 - 1 is exact in 64 significand bits, so the unsigned conversion must give every bit set.
// Truncation goes toward zero: -0.75 gives 0 and -12345.99 gives -12345.
TEST(SoftExtended, TruncatesToIntegers) {
    EXPECT_EQ(static_cast<std::uint64_t>(softextended(0x1p64) - softextended(1)),
              ~std::uint64_t{0});
    EXPECT_EQ(static_cast<std::uint64_t>(softextended(12345.99)), 12345u);
    EXPECT_EQ(static_cast<std::uint64_t>(softextended(-0.75)), 0u);
    EXPECT_EQ(static_cast<std::int64_t>(softextended(-12345.99)), -12345);
    EXPECT_EQ(static_cast<std::int64_t>(softextended(-0x1p63)),
              std::numeric_limits<std::int64_t>::min());
}

TEST(SoftExtended, ComparesWithNanUnordered) {
    // 0 / 0 is the source of a NaN here, as in the other tests.
    const softextended nan = softextended(0) / softextended(0), one(1), zero(0);
    EXPECT_FALSE(nan < one || nan > one || nan <= one || nan >= one || nan == nan);
    EXPECT_TRUE(nan != nan);
    // Signed zeros compare equal, and neither is less than the other.
    EXPECT_TRUE(zero == -zero && zero <= -zero && !(-zero < zero));
    // Field 0 with significand 1 is the least positive denormal, which must compare above zero.
    EXPECT_TRUE(-one < zero && softextended::fromfields(0, 1) > zero);
}

softextended softof(bits b) { return softextended::fromfields(b.signexponent, b.significand); }

// Field 0x7fff with any significand other than exactly top, which is infinity, counts as a NaN
// whatever its sign or payload.
bool isnanbits(bits b) { return (b.signexponent & 0x7fff) == 0x7fff && b.significand != top; }

// std::mt19937_64 is fully specified by the standard, so a fixed seed yields the same operand
// sequence on every platform; the fingerprints depend on that.
struct operands {
    std::mt19937_64 random{20240610};

    // n must be nonzero.
    std::uint64_t below(std::uint64_t n) { return random() % n; }
    bool coin() { return (random() & 1) != 0; }

    // Each draw in a statement of its own: the order of the calls within
    // one expression differs between compilers, and the draw must not.
    std::uint64_t shifted(std::uint64_t word, std::uint64_t most) { return word >> below(most); }
    // Five shapes, all with the integer bit set: two single bits (possibly the same one), a run of
    // ones from the top with k zeros below, k zeros under the top bit and then random bits, and
    // random bits with k trailing zeros. The last shape gives exact results, and the others put
    // results near rounding ties.
    std::uint64_t significand() {
        // One declaration with two declarators is sequenced in order, so kind is always drawn
        // before word, and word is drawn even when the case does not use it.
        const std::uint64_t kind = below(5), word = random();
        switch (kind) {
            case 0: {
                // The first bit is drawn in its own statement so that the two draws happen in a
                // fixed order.
                const std::uint64_t one = std::uint64_t{1} << below(63);
                return top | one | std::uint64_t{1} << below(63);
            }
            case 1: return top | ~std::uint64_t{0} << below(64);
            case 2: return top | shifted(word, 64);
            // shifted(~0, 64) is ones in the low 64 - k bits; its complement keeps only the top k
            // bits of word, leaving k trailing zeros.
            case 3: return top | (word & ~shifted(~std::uint64_t{0}, 64));
            default: return top | word;
        }
    }
    // Exponent fields near the bottom (1 to 140), near the top (32627 to 32766), within 64 of the
    // bias, or anywhere in the normal range, one way in four each.
    int field() {
        switch (below(4)) {
            case 0: return 1 + static_cast<int>(below(140));
            case 1: return 32766 - static_cast<int>(below(140));
            case 2: return bias - 64 + static_cast<int>(below(128));
            default: return 1 + static_cast<int>(below(32766));
        }
    }
    std::uint16_t sign() { return coin() ? 0x8000 : 0; }
    // Clamps the field to 1..32766 so that any field pair computes is a finite normal encoding;
    // e.g. -5 becomes 1 and 40000 becomes 32766.
    bits normal(int f) {
        f = f < 1 ? 1 : f > 32766 ? 32766 : f;
        // The elements of a braced initializer are evaluated left to right, so the sign is drawn
        // before the significand.
        return {static_cast<std::uint16_t>(sign() | f), significand()};
    }
    // Out of 40 draws: one zero, one infinity, one NaN, two denormals, two values converted from
    // doubles, two from int64, and 31 normals.
    bits any() {
        switch (below(40)) {
            case 0: return {sign(), 0};
            case 1: return {static_cast<std::uint16_t>(sign() | 0x7fff), top};
            // random() >> 2 leaves bit 62 clear, and the | 1 keeps the fraction nonzero, so the
            // encoding is never the infinity.
            case 2: return {static_cast<std::uint16_t>(sign() | 0x7fff), top | (random() >> 2) | 1};
            case 3:
            case 4: {
                const std::uint16_t s = sign();
                // Field 0 with the integer bit cleared and the low bit forced on gives a nonzero
                // denormal.
                return {s, shifted(significand() & ~top, 63) | 1};
            }
            case 5:
            case 6: {
                // Shifting right by 11 leaves at most 53 bits, which a double holds exactly;
                // scaling by 2^-1160 to 2^1039 lets some land on zero, double subnormals or
                // infinity.
                const auto whole = static_cast<double>(random() >> 11);
                return bitsof(
                    softextended(std::ldexp(whole, static_cast<int>(below(2200)) - 1160)));
            }
            case 7:
            case 8: return bitsof(softextended(static_cast<std::int64_t>(shifted(random(), 64))));
            default: return normal(field());
        }
    }
    // A pair aimed at a result field for the operation, or a related pair.
    void pair(char op, bits &a, bits &b) {
        a = any();
        const int fa = a.signexponent & 0x7fff;
        const int choice = static_cast<int>(below(6));
        // When a is zero, a denormal, an infinity or a NaN, or for choices 3 to 5, b is
        // independent; choice 5 makes b equal to a, which covers x - x, x + x and x / x.
        if (choice >= 3 || fa == 0 || fa == 0x7fff) {
            b = choice == 5 ? a : any();
            return;
        }
        // The target result field: choice 0 gives -70 to 9, at and below the denormal range;
        // choice 1 gives 32700 to 32779, around overflow; and choice 2 gives anywhere. Only
        // multiplication and division use it.
        const int target = choice == 0   ? static_cast<int>(below(80)) - 70
                           : choice == 1 ? 32700 + static_cast<int>(below(80))
                                         : static_cast<int>(below(32766));
        // For addition, b lies 0 to 79 fields below a, so the alignment shift reaches both sides
        // of 64.
        int fb = fa - static_cast<int>(below(80));
        // A product's field is about fa + fb - bias; e.g. fa = 16383 (1.0) with target 5 gives fb
        // = 5, so the product lands near field 5.
        if (op == '*') fb = target - fa + bias;
        // A quotient's field is about fa - fb + bias, so b's field is solved for the target the
        // other way.
        if (op == '/') fb = fa - target + bias;
        b = normal(fb);
        // The XOR operand has k leading zeros, so b keeps a's top k significand bits; with equal
        // fields, a - b then cancels about k bits.
        if (op == '+' && choice == 2) b.significand = top | (a.significand ^ shifted(random(), 64));
    }
};

// FNV-1a over the results of the four operations on a fixed draw, NaNs
// taken alike. The x87 gives this fingerprint (tested below where it is
// there), so every platform must.
constexpr std::uint64_t x87fingerprint = 0x8bf860caaf8a4da6;
// Pairs per operation, so the fingerprint covers 200000 results.
constexpr std::uint64_t fixeddraw = 50000;

// Each operation starts a fresh operands, so every pass replays the same seeded sequence; the
// subtraction pass draws addition pairs, as the x87 comparison does. Each result is folded in low
// byte first, and every NaN is folded as 0x7fff:0, so sign and payload do not affect the value.
template <typename operation>
std::uint64_t fingerprintof(operation apply) {
    // The 64-bit FNV-1a offset basis; 0x100000001b3 below is its prime.
    std::uint64_t value = 0xcbf29ce484222325;
    const auto mix = [&value](std::uint64_t word) {
        for (int i = 0; i < 8; ++i) {
            value ^= word >> (8 * i) & 0xff;
            value *= 0x100000001b3;
        }
    };
    for (char op : {'+', '-', '*', '/'}) {
        operands draw;
        for (std::uint64_t i = 0; i < fixeddraw; ++i) {
            bits a{}, b{};
            draw.pair(op == '-' ? '+' : op, a, b);
            const bits r = apply(op, a, b);
            mix(isnanbits(r) ? 0x7fff : r.signexponent);
            mix(isnanbits(r) ? 0 : r.significand);
        }
    }
    return value;
}

// Dispatches on the operation character; any character other than '+', '-' or '*' divides.
bits softapply(char op, bits a, bits b) {
    const softextended x = softof(a), y = softof(b);
    return bitsof(op == '+' ? x + y : op == '-' ? x - y : op == '*' ? x * y : x / y);
}

TEST(SoftExtended, FixedDrawGivesTheX87Fingerprint) {
    EXPECT_EQ(fingerprintof(softapply), x87fingerprint);
}

#if defined(__LDBL_MANT_DIG__) && __LDBL_MANT_DIG__ == 64 && __LDBL_MAX_EXP__ == 16384

// Operands per operation; the sanitized build sets a smaller budget.
std::uint64_t budget() {
    // Parsed as decimal; unset gives a million operands, and text with no leading digits gives 0,
    // so no operands are drawn.
    const char *text = std::getenv("ARITHMETIC_BUDGET");
    return text ? std::strtoull(text, nullptr, 10) : 1000000;
}

// Under these macros, long double is the 80-bit format: on little-endian x86 the first 8 bytes are
// the significand and the next 2 the sign and exponent. Any padding bytes past them are ignored.
bits bitsof(long double x) {
    unsigned char bytes[sizeof x];
    std::memcpy(bytes, &x, sizeof x);
    bits b{};
    std::memcpy(&b.significand, bytes, sizeof b.significand);
    std::memcpy(&b.signexponent, bytes + sizeof b.significand, sizeof b.signexponent);
    return b;
}

long double hardof(bits b) {
    // The buffer is zeroed so that the padding bytes of the long double are defined.
    unsigned char bytes[sizeof(long double)] = {};
    std::memcpy(bytes, &b.significand, sizeof b.significand);
    std::memcpy(bytes + sizeof b.significand, &b.signexponent, sizeof b.signexponent);
    long double x;
    std::memcpy(&x, bytes, sizeof x);
    return x;
}

// Operands in valid x87 encodings only (no unnormals or pseudo-denormals).
struct binaryop {
    char op;
    long double (*hard)(long double, long double);
    softextended (*soft)(softextended, softextended);
};

// Lambdas without captures convert to plain function pointers, so the hardware and software
// operation sit in one table row.
const binaryop binaryops[] = {
    {'+', [](long double a, long double b) { return a + b; },
     [](softextended a, softextended b) { return a + b; }},
    {'-', [](long double a, long double b) { return a - b; },
     [](softextended a, softextended b) { return a - b; }},
    {'*', [](long double a, long double b) { return a * b; },
     [](softextended a, softextended b) { return a * b; }},
    {'/', [](long double a, long double b) { return a / b; },
     [](softextended a, softextended b) { return a / b; }},
};

TEST(SoftExtendedAgainstX87, Arithmetic) {
    for (const binaryop &o : binaryops) {
        operands draw;
        int failures = 0;
        // Each operation stops after 10 mismatches, so one fault does not flood the output; every
        // operation replays the same draw from the seed.
        for (std::uint64_t i = 0; i < budget() && failures < 10; ++i) {
            bits a{}, b{};
            // Subtraction uses addition pairs, whose related significands give cancellation.
            draw.pair(o.op == '-' ? '+' : o.op, a, b);
            const bits hard = bitsof(o.hard(hardof(a), hardof(b)));
            const bits soft = bitsof(o.soft(softof(a), softof(b)));
            // Two NaNs count as a match whatever their payloads or signs.
            if (hard == soft || (isnanbits(hard) && isnanbits(soft))) continue;
            ++failures;
            ADD_FAILURE() << show(a) << ' ' << o.op << ' ' << show(b) << ": x87 " << show(hard)
                          << ", soft " << show(soft);
        }
    }
}

// Stops at the first differing pair; NaN operands check that all four ordered comparisons and ==
// are false while != is true.
TEST(SoftExtendedAgainstX87, Compares) {
    operands draw;
    for (std::uint64_t i = 0; i < budget(); ++i) {
        bits a{}, b{};
        draw.pair('+', a, b);
        const long double x = hardof(a), y = hardof(b);
        const softextended s = softof(a), t = softof(b);
        const bool hard[] = {x<y, x <= y, x> y, x >= y, x == y, x != y};
        const bool soft[] = {s<t, s <= t, s> t, s >= t, s == t, s != t};
        // Both arrays hold six bools from the same type, so comparing bytes compares the six
        // results.
        ASSERT_EQ(std::memcmp(hard, soft, sizeof hard), 0) << show(a) << " against " << show(b);
    }
}

TEST(SoftExtendedAgainstX87, Conversions) {
    operands draw;
    for (std::uint64_t i = 0; i < budget(); ++i) {
        // To double, near the double's subnormals and overflow too.
        const int f = static_cast<int>(draw.below(3));
        const bits a = f == 0 ? draw.any()
                              : draw.normal(bias + (f == 1 ? -1022 : 1023) - 70 +
                                            static_cast<int>(draw.below(80)));
        const double hard = static_cast<double>(hardof(a)), soft = static_cast<double>(softof(a));
        // Comparing bytes tells -0.0 from 0.0; two NaNs pass whatever their bits.
        ASSERT_TRUE(std::memcmp(&hard, &soft, sizeof hard) == 0 ||
                    (std::isnan(hard) && std::isnan(soft)))
            << show(a) << ": x87 " << hard << ", soft " << soft;

        // From double, every class.
        std::uint64_t doublebits = draw.random();
        // When the first coin comes up heads and the second also does, the mask clears the
        // exponent field, giving zeros and subnormals; otherwise the mask is all ones and the
        // random bits stand.
        if (draw.coin())
            doublebits &=
                ~(std::uint64_t{0x7ff} << 52) | (draw.coin() ? 0 : std::uint64_t{0x7ff} << 52);
        double d = 0;
        std::memcpy(&d, &doublebits, sizeof d);
        // A NaN double passes whatever encoding either side gives it.
        ASSERT_TRUE(bitsof(static_cast<long double>(d)) == bitsof(softextended(d)) || std::isnan(d))
            << d;

        // From and to integers, truncating toward zero inside the range.
        const std::uint64_t u = draw.random() >> draw.below(64);
        const auto s = static_cast<std::int64_t>(draw.random()) >> draw.below(64);
        ASSERT_EQ(bitsof(static_cast<long double>(u)), bitsof(softextended(u))) << u;
        ASSERT_EQ(bitsof(static_cast<long double>(s)), bitsof(softextended(s))) << s;
        // Fields bias - 2 to bias + 63 give values from 0.25 up to below 2^64, all in range for
        // uint64; the sign is cleared so no negative reaches the unsigned conversion.
        bits w = draw.normal(bias - 2 + static_cast<int>(draw.below(66)));
        w.signexponent &= 0x7fff;
        ASSERT_EQ(static_cast<std::uint64_t>(hardof(w)), static_cast<std::uint64_t>(softof(w)))
            << show(w);
        // One field fewer keeps the magnitude below 2^63, so either sign fits int64, and floor is
        // checked on the same value.
        bits v = draw.normal(bias - 2 + static_cast<int>(draw.below(65)));
        ASSERT_EQ(static_cast<std::int64_t>(hardof(v)), static_cast<std::int64_t>(softof(v)))
            << show(v);
        ASSERT_EQ(bitsof(std::floor(hardof(v))), bitsof(softof(v).floor())) << show(v);
    }
}

// Run on the hardware, this confirms the constant that the software fingerprint test checks
// everywhere.
TEST(SoftExtendedAgainstX87, FixedDrawFingerprint) {
    EXPECT_EQ(fingerprintof([](char op, bits a, bits b) {
                  const long double x = hardof(a), y = hardof(b);
                  return bitsof(op == '+' ? x + y : op == '-' ? x - y : op == '*' ? x * y : x / y);
              }),
              x87fingerprint);
}

#else

// Only this test is reported as skipped when long double is not the 80-bit format.
TEST(SoftExtendedAgainstX87, Arithmetic) {
    GTEST_SKIP() << "long double is not the x87 format here";
}

#endif

}  // namespace
