// log2 to a double and to a 64-bit significand: a table of arguments with
// their correctly rounded results (from MPFR), which holds on every
// platform; and, where MPFR is there, comparisons with it: every table bin's
// edges, a random sample, the exact path alone, and the long sweep.
#include "search/log2.h"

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
#include <type_traits>
#include <vector>

#include "search/numbersets.h"
#include "text/extended.h"
#include "text/softextended.h"

#ifdef FRACTIONS_HAVE_MPFR
#include <mpfr.h>
#endif

using namespace fractions::detail;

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

extended valueof(const roundedlog &r) {
    return makeextended(r.negative, r.significand, r.exponent);
}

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
// the 64-bit result; the next two are where the x87's FYL2X misses most.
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
    // The nearest to a midpoint among 6e7 arguments searched with MPFR
    // (drawn from the whole range, next to 1, quotients p/q up to 10^4, and
    // subnormals): six for the double, within 1.0e-8 to 8.4e-8 units, whose
    // 64-bit results are ties at 53 bits, so rounding by way of them would
    // fail; six for the 64-bit result, within 1.3e-8 to 1.2e-7 units.
    {0x1.b19418376a703p-270, -0x1.0d3d66d97b55fp+8, {true, 0x869eb36cbdaafc00, -55}},
    {0x1.ce9a4e69a83eap-153, -0x1.304af10032393p+7, {true, 0x98257880191c9c00, -56}},
    {0x1.ec88350e81cb2p-1, -0x1.ca25b0e9037fbp-5, {true, 0xe512d87481bfd400, -68}},
    {0x1.05d00c49db8f6p+0, 0x1.09594637dd1e1p-5, {false, 0x84aca31bee8f0c00, -68}},
    {0x1.05a01cf26e5c4p+0, 0x1.00e4a811cfd8ap-5, {false, 0x80725408e7ec4c00, -68}},
    {0x0.6d9b57eff08c1p-1022, -0x1.ff9ca5afdde8ap+9, {true, 0xffce52d7eef44c00, -54}},
    {0x1.5c264e47f2ca1p+816, 0x1.9838c6b1e714cp+9, {false, 0xcc1c6358f38a6084, -54}},
    {0x1.bd75133f25383p-480, -0x1.df336b5646a4cp+8, {true, 0xef99b5ab23525cb4, -55}},
    {0x1.00eedec6c1ccdp+0, 0x1.57fd88613114bp-8, {false, 0xabfec430988a5982, -71}},
    {0x1.000f4de2d83bap+0, 0x1.613a7ad7df7a3p-12, {false, 0xb09d3d6befbd1aee, -75}},
    {0x1.5dbbb9f5b652ap-1, -0x1.198b0023894dep-1, {true, 0x8cc58011c4a6f3bb, -64}},
    {0x0.47a76f65ef7ep-1022, -0x1.ffeb23986ac09p+9, {true, 0xfff591cc35604acb, -54}},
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

double frombits(std::uint64_t b) {
    double x = 0;
    std::memcpy(&x, &b, sizeof x);
    return x;
}

// The kinds of argument of the random sample below, the same on every platform.
std::vector<double> fixeddraw() {
    std::mt19937_64 random(31);
    std::vector<double> x;
    for (int i = 0; i < 5000; ++i) {
        const std::uint64_t b = random();
        x.push_back(frombits(b >> 1));
        x.push_back(1 + std::ldexp(static_cast<double>(b >> 11), -53 - static_cast<int>(b % 24)));
        x.push_back(1 - std::ldexp(static_cast<double>(b >> 11), -54 - static_cast<int>(b % 24)));
        x.push_back(frombits(b >> 12));
    }
    return x;
}

// FNV-1a over both results for the fixed draw, as MPFR has them (checked
// against it below where it is there): the same on every platform.
constexpr std::uint64_t mpfrfingerprint = 0x859a05fe49a223a7;

struct fingerprint {
    std::uint64_t value = 0xcbf29ce484222325;
    void mixdouble(double x) { mix(std::isnan(x) ? std::uint64_t{0x7ff8000000000000} : bitsof(x)); }
    void mix(std::uint64_t word) {
        for (int i = 0; i < 8; ++i) {
            value ^= word >> (8 * i) & 0xff;
            value *= 0x100000001b3;
        }
    }
    template <typename number>
    void mixextended(number e) {
        std::uint64_t significand = 0;
        std::uint16_t signexponent = 0;
        if constexpr (std::is_same_v<number, softextended>) {
            significand = e.significand();
            signexponent = e.signexponent();
        } else {
            unsigned char bytes[sizeof e];
            std::memcpy(bytes, &e, sizeof e);
            std::memcpy(&significand, bytes, sizeof significand);
            std::memcpy(&signexponent, bytes + sizeof significand, sizeof signexponent);
        }
        // Which NaN a conversion gives is no result.
        mix(isnotanumber(e) ? std::uint64_t{0} : significand);
        mix(std::uint64_t{isnotanumber(e) ? std::uint16_t{0x7fff} : signexponent});
    }
};

TEST(Log2, FixedDrawGivesTheMpfrFingerprint) {
    fingerprint f;
    for (double x : fixeddraw()) {
        f.mixdouble(log2double(x));
        f.mixextended(log2extended(x));
    }
    EXPECT_EQ(f.value, mpfrfingerprint);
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
        return {negative, static_cast<std::uint64_t>(mpz_get_ui(significand)),
                static_cast<int>(exponent)};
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
            if (++failures <= 10)
                ADD_FAILURE() << hex(x) << " to " << bits << " bits: MPFR " << show(expected);
        }
    }
    int scratch = 0;
};

TEST(Log2AgainstMpfr, FixedDraw) {
    checker c;
    for (double x : fixeddraw()) c.check(x);
    EXPECT_EQ(c.failures, 0u);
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
        c.check(frombits(b >> 1), i % 16 == 0);  // the whole range
        c.check(1 + std::ldexp(static_cast<double>(b >> 11),
                               -53 - static_cast<int>(b % 24)));  // near 1
        c.check(1 - std::ldexp(static_cast<double>(b >> 11), -54 - static_cast<int>(b % 24)));
        c.check(frombits(b >> 12));  // subnormals
    }
    EXPECT_EQ(c.failures, 0u);
    std::printf("%llu arguments, %llu roundings left to the exact path\n",
                static_cast<unsigned long long>(c.arguments),
                static_cast<unsigned long long>(c.slow));
}

// The long sweep, run by ctest -L long.
bool sweeping() { return std::getenv("LOG2_SWEEP") != nullptr; }

struct sweepreport {
    const char *what;
    checker &c;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    ~sweepreport() {
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("%s: %llu arguments, %llu roundings left to the exact path, %.0f s\n", what,
                    static_cast<unsigned long long>(c.arguments),
                    static_cast<unsigned long long>(c.slow), seconds);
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
        const tablearray<double> &three = _3smooth();
        for (std::size_t i = 1; i + 1 < three.size(); ++i) {
            for (std::size_t j = 1; j + 1 < three.size(); ++j) {
                c.check(static_cast<double>(extended(three[i]) / extended(three[j])));
            }
        }
        std::mt19937_64 random(1235);
        for (const tablearray<double> *table : {&_5smooth(), &_7smooth(), &_11smooth(), &_13smooth()}) {
            const std::size_t members = table->size() - 2;
            for (int n = 0; n < 1000000; ++n) {
                const double a = (*table)[1 + random() % members],
                             b = (*table)[1 + random() % members];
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

TEST(Log2AgainstMpfr, RandomSample) {
    GTEST_SKIP() << "MPFR was not found: the comparisons with it are skipped";
}

#endif

}  // namespace
