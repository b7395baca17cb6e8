// log2 to a double and to a 64-bit significand: a table of arguments with
// their correctly rounded results (from MPFR), which holds on every
// platform; and, where MPFR is there, comparisons with it: every table bin's
// edges, a random sample, the exact path alone, and the long sweep.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "search/log2.h"
#include "search/numbersets.h"
#include "text/extended.h"

#ifdef FRACTIONS_HAVE_MPFR
#include <mpfr.h>
#endif

namespace {

std::uint64_t bitsof(double x) {
    std::uint64_t b = 0;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

std::string hex(double x) {
    char text[40];
    std::snprintf(text, sizeof text, "%a", x);
    return text;
}

std::string show(const roundedlog &r) {
    char text[64];
    std::snprintf(text, sizeof text, "%c0x%016llx*2^%d", r.negative ? '-' : '+',
                  static_cast<unsigned long long>(r.significand), r.exponent);
    return text;
}

extended valueof(const roundedlog &r) { return makeextended(r.negative, r.significand, r.exponent); }

double doubleof(const roundedlog &r) {
    const double d = std::ldexp(static_cast<double>(r.significand), r.exponent);  // exact: 53 bits
    return r.negative ? -d : d;
}

struct knownlog {
    double x;
    double expecteddouble;
    roundedlog expectedextended;
};

// Correctly rounded by MPFR. The first lies 4e-7 units from a midpoint of
// the 64-bit result; the next two are where the x87's FYL2X misses most;
// the last four came out of searches for results nearest to a midpoint.
const knownlog knownlogs[] = {
    {0x1.9ed78e1f2e51dp-1, -0x1.36de25e3fd7cp-2, {true, 0x9b6f12f1febe001a, -65}},
    {0x1.1e38538a48c8p+0, 0x1.49b04d40d7d53p-3, {false, 0xa4d826a06bea96a9, -66}},
    {0x1.2fbb7ea6f23fep+0, 0x1.f9274f5aff2ccp-3, {false, 0xfc93a7ad7f965c93, -66}},
    // Next to 1, where the result is tiny, and next to other powers of two.
    {0x1.0000000000001p+0, 0x1.71547652b82fdp-52, {false, 0xb8aa3b295c17eaf6, -115}},
    {0x1.fffffffffffffp-1, -0x1.71547652b82fep-53, {true, 0xb8aa3b295c17f39e, -116}},
    {0x1.0000000000003p+0, 0x1.14ff58be0a23dp-50, {false, 0x8a7fac5f0511e791, -113}},
    {0x1.ffffffffffffdp-1, -0x1.14ff58be0a23fp-51, {true, 0x8a7fac5f0511fb0b, -114}},
    {0x1.fffffffffffffp+0, 0x1.fffffffffffffp-1, {false, 0xfffffffffffff475, -64}},
    {0x1.0000000000001p+1, 0x1.0000000000001p+0, {false, 0x8000000000000b8b, -63}},
    {0x1.fffffffffffffp-2, -0x1.0000000000001p+0, {true, 0x80000000000005c5, -63}},
    {0x1.0000000000001p-1, -0x1.ffffffffffffdp-1, {true, 0xffffffffffffe8eb, -64}},
    {0x1.fffffffffffffp+1022, 0x1.ff8p+9, {false, 0xffbffffffffffffd, -54}},
    {0x1.0000000000001p-1000, -0x1.f4p+9, {true, 0xf9fffffffffffffa, -54}},
    // Subnormals, the least normal's neighbour and the largest double.
    {0x0.0000000000003p-1022, -0x1.0c1a8ff971811p+10, {true, 0x860d47fcb8c0852f, -53}},
    {0x0.fffffffffffffp-1022, -0x1.ffp+9, {true, 0xff80000000000006, -54}},
    {0x0.123456789abcdp-1022, -0x1.007414fdb4982p+10, {true, 0x803a0a7eda4c1153, -53}},
    {0x1.0000000000001p-1022, -0x1.ffp+9, {true, 0xff7ffffffffffffa, -54}},
    {0x1.fffffffffffffp+1023, 0x1p+10, {false, 0xfffffffffffffffd, -54}},
    // Either side of the edges of the first and the last bin of the table.
    {0x1.008p+0, 0x1.70f83ff0a7565p-9, {false, 0xb87c1ff853ab2632, -72}},
    {0x1.007ffffffffffp+0, 0x1.70f83ff0a7284p-9, {false, 0xb87c1ff853941c6f, -72}},
    {0x1.ff8p+0, 0x1.ff473eabb5a4bp-1, {false, 0xffa39f55dad258ea, -64}},
    {0x1.ff8p-1, -0x1.7182a894b69c6p-10, {true, 0xb8c1544a5b4e2cb0, -73}},
    {0x1.ff7ffffffffffp-1, -0x1.7182a894b6ca9p-10, {true, 0xb8c1544a5b6547be, -73}},
    // Targets of the search: 3.14159, 1e300, 4.5033582849609494e-202.
    {0x1.921f9f01b866ep+1, 0x1.a6c85ed7bcd3dp+0, {false, 0xd3642f6bde69e69f, -63}},
    {0x1.7e43c8800759cp+996, 0x1.f24a09f1a8b89p+9, {false, 0xf92504f8d45c46e3, -54}},
    {0x1.1a62e21673a15p-669, -0x1.4e6de27910fffp+9, {true, 0xa736f13c887ff45d, -54}},
};

TEST(Log2, KnownArguments) {
    for (const knownlog &k : knownlogs) {
        EXPECT_EQ(hex(log2double(k.x)), hex(k.expecteddouble)) << hex(k.x);
        EXPECT_TRUE(log2extended(k.x) == valueof(k.expectedextended)) << hex(k.x);
        // The exact path alone gives the same.
        EXPECT_EQ(hex(doubleof(exactlog2(k.x, 53))), hex(k.expecteddouble)) << hex(k.x);
        EXPECT_EQ(show(exactlog2(k.x, 64)), show(k.expectedextended)) << hex(k.x);
    }
}

TEST(Log2, PowersOfTwoAreExact) {
    for (int k = -1074; k <= 1023; ++k) {
        const double x = std::ldexp(1.0, k);
        ASSERT_EQ(log2double(x), k) << k;
        ASSERT_TRUE(log2extended(x) == extended(k)) << k;
    }
    EXPECT_FALSE(std::signbit(log2double(1.0)));
}

TEST(Log2, SpecialValues) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (double zero : {0.0, -0.0}) {
        EXPECT_EQ(log2double(zero), -inf);
        EXPECT_TRUE(log2extended(zero) == extended(-inf));
    }
    EXPECT_EQ(log2double(inf), inf);
    EXPECT_TRUE(log2extended(inf) == extended(inf));
    for (double x : {nan, -1.0, -inf, -0x1p-1074}) {
        EXPECT_TRUE(std::isnan(log2double(x))) << x;
        EXPECT_TRUE(isnotanumber(log2extended(x))) << x;
    }
}

#ifdef FRACTIONS_HAVE_MPFR

// Arguments per sample; the sanitized build sets a smaller budget.
std::uint64_t budget() {
    const char *text = std::getenv("ARITHMETIC_BUDGET");
    return text ? std::strtoull(text, nullptr, 10) : 1000000;
}

struct reference {
    mpfr_t argument, rounded53, rounded64;
    mpz_t significand;
    reference() {
        mpfr_init2(argument, 53);
        mpfr_init2(rounded53, 53);
        mpfr_init2(rounded64, 64);
        mpz_init(significand);
    }
    ~reference() {
        mpfr_clears(argument, rounded53, rounded64, static_cast<mpfr_ptr>(nullptr));
        mpz_clear(significand);
    }
    reference(const reference &) = delete;
    reference &operator=(const reference &) = delete;

    roundedlog log2(double x, int bits) {
        mpfr_ptr r = bits == 53 ? rounded53 : rounded64;
        mpfr_set_d(argument, x, MPFR_RNDN);
        mpfr_log2(r, argument, MPFR_RNDN);
        const long exponent = mpfr_get_z_2exp(significand, r);
        const bool negative = mpz_sgn(significand) < 0;
        mpz_abs(significand, significand);
        return {negative, static_cast<std::uint64_t>(mpz_get_ui(significand)), static_cast<int>(exponent)};
    }
};

bool same(const roundedlog &a, const roundedlog &b) {
    return a.negative == b.negative && a.significand == b.significand && a.exponent == b.exponent;
}

// Both functions against MPFR; the exact path too where asked. Powers of
// two and values that are not positive and finite are left to the tests above.
struct checker {
    reference mpfr;
    std::uint64_t arguments = 0, slow = 0, failures = 0;

    void check(double x, bool exactpath = false) {
        if (!(x > 0) || std::isinf(x) || std::frexp(x, &scratch) == 0.5) return;
        ++arguments;
        for (int bits : {53, 64}) {
            const roundedlog expected = mpfr.log2(x, bits);
            roundedlog fast{};
            if (!fastlog2(x, bits, fast)) ++slow;
            const bool right = bits == 53 ? bitsof(log2double(x)) == bitsof(doubleof(expected))
                                          : log2extended(x) == valueof(expected);
            const bool exactright = !exactpath || same(exactlog2(x, bits), expected);
            if (right && exactright) continue;
            if (++failures <= 10) ADD_FAILURE() << hex(x) << " to " << bits << " bits: MPFR " << show(expected);
        }
    }
    int scratch = 0;
};

double frombits(std::uint64_t b) {
    double x = 0;
    std::memcpy(&x, &b, sizeof x);
    return x;
}

TEST(Log2AgainstMpfr, EveryBinEdge) {
    checker c;
    for (int k : {-1074, -1022, -2, -1, 0, 1, 2, 600, 1023}) {
        for (std::uint64_t bin = 0; bin < 512; ++bin) {
            const double edge = std::ldexp(1.0 + static_cast<double>(bin) / 512, k);
            for (double x : {edge, std::nextafter(edge, 0.0), std::nextafter(edge, 4.0),
                             std::ldexp(1.0 + (static_cast<double>(bin) + 0.5) / 512, k)}) {
                c.check(x, bin % 8 == 0);
            }
        }
    }
    EXPECT_EQ(c.failures, 0u);
}

TEST(Log2AgainstMpfr, RandomSample) {
    checker c;
    std::mt19937_64 random(1729);
    const std::uint64_t n = budget() / 40;
    for (std::uint64_t i = 0; i < n; ++i) {
        const std::uint64_t b = random();
        c.check(frombits(b >> 1), i % 16 == 0);                               // the whole range
        c.check(1 + std::ldexp(static_cast<double>(b >> 11), -53 - static_cast<int>(b % 24)));  // near 1
        c.check(1 - std::ldexp(static_cast<double>(b >> 11), -54 - static_cast<int>(b % 24)));
        c.check(frombits(b >> 12));                                           // subnormals
    }
    EXPECT_EQ(c.failures, 0u);
    std::printf("%llu arguments, %llu roundings left to the exact path\n",
                static_cast<unsigned long long>(c.arguments), static_cast<unsigned long long>(c.slow));
}

// The long sweep, run by ctest -L long.
bool sweeping() { return std::getenv("LOG2_SWEEP") != nullptr; }

struct sweepreport {
    const char *what;
    checker &c;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    ~sweepreport() {
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("%s: %llu arguments, %llu roundings left to the exact path, %.0f s\n", what,
                    static_cast<unsigned long long>(c.arguments), static_cast<unsigned long long>(c.slow), seconds);
    }
};

#define SKIP_UNLESS_SWEEPING() \
    if (!sweeping()) GTEST_SKIP() << "the long sweep runs with ctest -L long"

TEST(Log2Sweep, RandomDoubles) {
    SKIP_UNLESS_SWEEPING();
    checker c;
    {
        sweepreport r{"random doubles", c};
        std::mt19937_64 random(4711);
        while (c.arguments < 10000000) c.check(frombits(random() >> 1));
    }
    EXPECT_EQ(c.failures, 0u);
}

// The arguments the walk takes: |q| as a double for the extended quotient q.
TEST(Log2Sweep, Quotients) {
    SKIP_UNLESS_SWEEPING();
    checker c;
    {
        sweepreport r{"quotients p/q, p and q up to 10^4 in lowest terms", c};
        for (int p = 1; p <= 10000; ++p) {
            for (int q = 1; q <= 10000; ++q) {
                if (std::gcd(p, q) == 1) c.check(static_cast<double>(extended(p) / extended(q)));
            }
        }
    }
    EXPECT_EQ(c.failures, 0u);
}

// Every pair of 3-smooth numbers, and a million random pairs of each larger set.
TEST(Log2Sweep, SmoothPairs) {
    SKIP_UNLESS_SWEEPING();
    checker c;
    {
        sweepreport r{"quotients of smooth numbers", c};
        const std::vector<double> &three = _3smooth;
        for (std::size_t i = 1; i + 1 < three.size(); ++i) {
            for (std::size_t j = 1; j + 1 < three.size(); ++j) {
                c.check(static_cast<double>(extended(three[i]) / extended(three[j])));
            }
        }
        std::mt19937_64 random(1235);
        for (const std::vector<double> *table : {&_5smooth, &_7smooth, &_11smooth, &_13smooth}) {
            const std::size_t members = table->size() - 2;
            for (int n = 0; n < 1000000; ++n) {
                const double a = (*table)[1 + random() % members], b = (*table)[1 + random() % members];
                c.check(static_cast<double>(extended(a) / extended(b)));
            }
        }
    }
    EXPECT_EQ(c.failures, 0u);
}

TEST(Log2Sweep, PowersOfTwoAndSubnormals) {
    SKIP_UNLESS_SWEEPING();
    checker c;
    {
        sweepreport r{"64 neighbours each side of every power of two, and subnormals", c};
        for (int k = -1074; k <= 1023; ++k) {
            double below = std::ldexp(1.0, k), above = below;
            for (int n = 0; n < 64; ++n) {
                below = std::nextafter(below, 0.0);
                above = std::nextafter(above, 4.0 * above);
                c.check(below);
                c.check(above);
            }
        }
        std::mt19937_64 random(99);
        for (int n = 0; n < 1000000; ++n) c.check(frombits(random() >> (12 + random() % 52)));
    }
    EXPECT_EQ(c.failures, 0u);
}

#else

TEST(Log2AgainstMpfr, RandomSample) { GTEST_SKIP() << "MPFR was not found: the comparisons with it are skipped"; }

#endif

}  // namespace
