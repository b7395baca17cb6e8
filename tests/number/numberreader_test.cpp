// The number reader: a table of forms whose doubles MPFR computes at run
// time (where it is there; the doubles written in the table, found with it,
// hold on every target), a table of rejections, the decimal reading of old
// against a formatted extraction, and the one-line message.
#include "number/numberreader.h"
#include "number/oldreading.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#ifdef FRACTIONS_HAVE_MPFR
#include <mpfr.h>
#endif

using namespace fractions::detail;

namespace {

std::string hex(double x) {
    char text[40];
    std::snprintf(text, sizeof text, "%a", x);
    return text;
}

std::string outcome(const numberread &r) {
    return r.accepted ? hex(r.value) : "rejected at " + std::to_string(r.column) + ": " + r.reason;
}

// Two doubles as values, bit for bit: C libraries write subnormals in %a
// differently, so their texts are no measure.
testing::AssertionResult samedouble(double a, double b) {
    if (std::memcmp(&a, &b, sizeof a) == 0) return testing::AssertionSuccess();
    return testing::AssertionFailure() << hex(a) << " against " << hex(b);
}

// A reading against what is expected of it: a double's %a text, read back
// and compared as a value, or a rejection's message.
testing::AssertionResult reads(const numberread &r, const std::string &expected) {
    if (r.accepted && expected.rfind("rejected", 0) != 0) return samedouble(r.value, std::strtod(expected.c_str(), nullptr));
    if (outcome(r) == expected) return testing::AssertionSuccess();
    return testing::AssertionFailure() << outcome(r) << " against " << expected;
}

std::string repeated(const std::string &s, int n) {
    std::string r;
    for (int i = 0; i < n; ++i) r += s;
    return r;
}

#ifdef FRACTIONS_HAVE_MPFR
// A real at 6000 bits: far more than any value below needs, so that its one
// rounding to a double is the correct one (the exact cases are exact here).
// A sweep of many values takes 256 bits: a value that close to a midpoint
// by chance would be a find of its own.
constexpr mpfr_prec_t tablebits = 6000, sweepbits = 256;
struct precision {
    mpfr_prec_t bits;
};
struct real {
    mpfr_t v;
    explicit real(precision p) { mpfr_init2(v, p.bits); }
    real(const char *decimal, mpfr_prec_t bits = tablebits) : real(precision{bits}) {
        mpfr_set_str(v, decimal, 10, MPFR_RNDN);
    }
    real(long n, mpfr_prec_t bits = tablebits) : real(precision{bits}) { mpfr_set_si(v, n, MPFR_RNDN); }
    real(const real &o) : real(precision{mpfr_get_prec(o.v)}) { mpfr_set(v, o.v, MPFR_RNDN); }
    real &operator=(const real &o) {
        mpfr_set(v, o.v, MPFR_RNDN);
        return *this;
    }
    ~real() { mpfr_clear(v); }
};

using binary = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);
using unary = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);
real apply(binary f, const real &a, const real &b) {
    real r(precision{std::max(mpfr_get_prec(a.v), mpfr_get_prec(b.v))});
    f(r.v, a.v, b.v, MPFR_RNDN);
    return r;
}
real apply(unary f, const real &a) {
    real r(precision{mpfr_get_prec(a.v)});
    f(r.v, a.v, MPFR_RNDN);
    return r;
}
real operator+(const real &a, const real &b) { return apply(mpfr_add, a, b); }
real operator-(const real &a, const real &b) { return apply(mpfr_sub, a, b); }
real operator*(const real &a, const real &b) { return apply(mpfr_mul, a, b); }
real operator/(const real &a, const real &b) { return apply(mpfr_div, a, b); }
real operator-(const real &a) { return apply(mpfr_neg, a); }
real pow(const real &a, const real &b) { return apply(mpfr_pow, a, b); }
real sqrt(const real &a) { return apply(mpfr_sqrt, a); }
real cbrt(const real &a) { return apply(mpfr_cbrt, a); }
real exp(const real &a) { return apply(mpfr_exp, a); }
real ln(const real &a) { return apply(mpfr_log, a); }
real log2(const real &a) { return apply(mpfr_log2, a); }
real log10(const real &a) { return apply(mpfr_log10, a); }
real pi() {
    real r(precision{tablebits});
    mpfr_const_pi(r.v, MPFR_RNDN);
    return r;
}
real e() { return exp(real(1)); }
real phi() { return (real(1) + sqrt(real(5))) / real(2); }
real cents(const real &c) { return pow(real(2, mpfr_get_prec(c.v)), c / real(1200, mpfr_get_prec(c.v))); }
real steps(const real &k, const real &n, const real &period = real(2)) { return pow(period, k / n); }
double todouble(const real &x) { return mpfr_get_d(x.v, MPFR_RNDN); }
using reference = double (*)();
#define MPFR(x) [] { return todouble(x); }
#else
using reference = double (*)();
#define MPFR(x) nullptr
#endif

struct formcase {
    const char *text;
    const char *expected;  // the correctly rounded double, by MPFR
    reference exact;
};

const formcase forms[] = {
    // Each form alone.
    {"3/2", "0x1.8p+0", MPFR(real(3) / real(2))},
    {"81/80", "0x1.0333333333333p+0", MPFR(real(81) / real(80))},
    {"0.1+0.2", "0x1.3333333333333p-2", MPFR(real(3) / real(10))},
    {"701.955c", "0x1.7ffffffcc795cp+0", MPFR(cents("701.955"))},
    {"-701.955c", "0x1.5555555832259p-1", MPFR(cents("-701.955"))},
    {"-(701.955c)", "-0x1.7ffffffcc795cp+0", MPFR(-cents("701.955"))},
    {"7\\12", "0x1.7f910d768cfbp+0", MPFR(steps(7, 12))},
    {"-7\\12", "0x1.55b8108f0ec5ep-1", MPFR(steps(-7, 12))},
    {"1\\13<3>", "0x1.16931c8bc34a8p+0", MPFR(steps(1, 13, 3))},
    {"5\\7<3/2>", "0x1.55fea7c629232p+0", MPFR(steps(5, 7, real(3) / real(2)))},
    {"sqrt(2)", "0x1.6a09e667f3bcdp+0", MPFR(sqrt(real(2)))},
    {"cbrt(2)", "0x1.428a2f98d728bp+0", MPFR(cbrt(real(2)))},
    {"exp(1.5)", "0x1.1ed3fe64fc541p+2", MPFR(exp(real("1.5")))},
    {"ln(10)", "0x1.26bb1bbb55516p+1", MPFR(ln(real(10)))},
    {"log2(3)", "0x1.95c01a39fbd68p+0", MPFR(log2(real(3)))},
    {"log10(2)", "0x1.34413509f79ffp-2", MPFR(log10(real(2)))},
    {"pi", "0x1.921fb54442d18p+1", MPFR(pi())},
    {"e", "0x1.5bf0a8b145769p+1", MPFR(e())},
    {"phi", "0x1.9e3779b97f4a8p+0", MPFR(phi())},
    {"e^pi", "0x1.724046eb0933ap+4", MPFR(pow(e(), pi()))},
    {"(1+sqrt(5))/2", "0x1.9e3779b97f4a8p+0", MPFR(phi())},
    {"2^(7/12)", "0x1.7f910d768cfbp+0", MPFR(steps(7, 12))},
    {"2^0.5", "0x1.6a09e667f3bcdp+0", MPFR(sqrt(real(2)))},
    {"pi^-2.5", "0x1.d44a582807a9fp-5", MPFR(pow(pi(), real("-2.5")))},
    // Combined, with blanks, signs and precedence.
    {"3/2*-1.955c", "0x1.7f910d79c4771p+0", MPFR(real(3) / real(2) * cents("-1.955"))},
    {"(4\\12)*(3\\12)", "0x1.7f910d768cfbp+0", MPFR(steps(7, 12))},
    {" 1 + 2 * 3 ^ 2 ", "0x1.3p+4", MPFR(real(19))},
    {"-2^2", "-0x1p+2", MPFR(real(-4))},
    {"2^-1", "0x1p-1", MPFR(real("0.5"))},
    {"2^3^2", "0x1p+9", MPFR(real(512))},
    {"1-701.955c", "-0x1.fffffff31e571p-2", MPFR(real(1) - cents("701.955"))},
    {"1e5c", "0x1.428a2f98d728bp+83", MPFR(cents("1e5"))},
    {"2e-1*10", "0x1p+1", MPFR(real(2))},
    {"sqrt(2)*sqrt(2)", "0x1p+1", MPFR(real(2))},
    {"2^log2(3)", "0x1.8p+1", MPFR(real(3))},
    {"ln(pi)/ln(2)-log2(pi)+1", "0x1p+0", MPFR(real(1))},
    {"+701.955c", "0x1.7ffffffcc795cp+0", MPFR(cents("701.955"))},
    {"--7\\12", "-0x1.55b8108f0ec5ep-1", MPFR(-steps(-7, 12))},
    {"2^-7\\12", "0x1.96963f27ea78bp+0", MPFR(pow(real(2), steps(-7, 12)))},
    {"0^pi", "0x0p+0", MPFR(real(0L))},
    {"(-2)^3", "-0x1p+3", MPFR(real(-8))},
    {"(-pi)^2", "0x1.3bd3cc9be45dep+3", MPFR(pi() * pi())},
    {"cbrt(-8)", "-0x1p+1", MPFR(real(-2))},
    // Exact cases, found exactly.
    {"sqrt(9/4)", "0x1.8p+0", MPFR(real(3) / real(2))},
    {"2^(12/12)", "0x1p+1", MPFR(real(2))},
    {"log2(8)", "0x1.8p+1", MPFR(real(3))},
    {"log2(1/8)", "-0x1.8p+1", MPFR(real(-3))},
    {"log10(0.001)", "-0x1.8p+1", MPFR(real(-3))},
    {"8^(1/3)", "0x1p+1", MPFR(real(2))},
    {"(27/8)^(-2/3)", "0x1.c71c71c71c71cp-2", MPFR(real(4) / real(9))},
    {"cbrt(-27/8)", "-0x1.8p+0", MPFR(real(-3) / real(2))},
    {"1\\1", "0x1p+1", MPFR(real(2))},
    {"12\\12", "0x1p+1", MPFR(real(2))},
    {"24\\12<3/2>", "0x1.2p+1", MPFR(real(9) / real(4))},
    {"1200c", "0x1p+1", MPFR(real(2))},
    {"-2400c", "0x1p-2", MPFR(real("0.25"))},
    {"exp(0)+ln(1)", "0x1p+0", MPFR(real(1))},
    // Midpoints, ties to even, and values near them.
    {"2^53+1", "0x1p+53", MPFR(pow(real(2), real(53)) + real(1))},
    {"2^53+3", "0x1.0000000000002p+53", MPFR(pow(real(2), real(53)) + real(3))},
    {"1+2^-53", "0x1p+0", MPFR(real(1) + pow(real(2), real(-53)))},
    {"1+3*2^-53", "0x1.0000000000002p+0", MPFR(real(1) + real(3) * pow(real(2), real(-53)))},
    {"2^53+1+10^-300", "0x1.0000000000001p+53", MPFR(pow(real(2), real(53)) + real(1) + pow(real(10), real(-300)))},
    // An irrational path to within 2^-400 and 2^-1000 of a midpoint: decided
    // at the third and the fifth precision.
    {"sqrt((2^53+1)^2*(1+2^-400))", "0x1.0000000000001p+53",
     MPFR(sqrt(pow(pow(real(2), real(53)) + real(1), real(2)) * (real(1) + pow(real(2), real(-400)))))},
    {"sqrt((2^53+1)^2*(1-2^-1000))", "0x1p+53",
     MPFR(sqrt(pow(pow(real(2), real(53)) + real(1), real(2)) * (real(1) - pow(real(2), real(-1000)))))},
    // The nearest to a midpoint of 2.7 million forms searched with MPFR
    // (cents with three decimals, k\n for n <= 300 to the octave and the
    // tritave, square roots to 10^6, exp and ln of thousandths): 2.2e-7 to
    // 2.5e-6 units of the last place.
    {"952.134c", "0x1.bbb38900f1c51p+0", MPFR(cents("952.134"))},
    {"sqrt(941055)", "0x1.e50a39f43c1edp+9", MPFR(sqrt(real(941055)))},
    {"697.830c", "0x1.7f160cec584e7p+0", MPFR(cents("697.830"))},
    {"exp(44.668)", "0x1.5bd866ac6e994p+64", MPFR(exp(real("44.668")))},
    {"892.537c", "0x1.acafdec2360bfp+0", MPFR(cents("892.537"))},
    {"ln(52.561)", "0x1.fb21fa258441fp+1", MPFR(ln(real("52.561")))},
    // The largest and the least results, subnormals, and the edges of both.
    {"2^1024-2^971", "0x1.fffffffffffffp+1023", MPFR(pow(real(2), real(1024)) - pow(real(2), real(971)))},
    {"2^1024-2^970-1", "0x1.fffffffffffffp+1023", MPFR(pow(real(2), real(1024)) - pow(real(2), real(970)) - real(1))},
    {"exp(709.78)", "0x1.fe9ce5c4c53aap+1023", MPFR(exp(real("709.78")))},
    {"2^-1022", "0x1p-1022", MPFR(pow(real(2), real(-1022)))},
    {"2^-1022-2^-1075", "0x1p-1022", MPFR(pow(real(2), real(-1022)) - pow(real(2), real(-1075)))},
    {"2^-1074", "0x0.0000000000001p-1022", MPFR(pow(real(2), real(-1074)))},
    {"3*2^-1076", "0x0.0000000000001p-1022", MPFR(real(3) * pow(real(2), real(-1076)))},
    {"2^-1075*(1+2^-60)", "0x0.0000000000001p-1022", MPFR(pow(real(2), real(-1075)) * (real(1) + pow(real(2), real(-60))))},
    {"exp(-745)", "0x0.0000000000001p-1022", MPFR(exp(real(-745)))},
    {"pi*2^-1060", "0x0.000000000c91p-1022", MPFR(pi() * pow(real(2), real(-1060)))},
    {"-sqrt(2)*10^-310", "-0x0.01a088b6bf34fp-1022", MPFR(-sqrt(real(2)) * pow(real(10), real(-310)))},
    // Huge and tiny parts on the way to an ordinary value.
    {"2^2^2^2^2/2^2^2^2^2", "0x1p+0", MPFR(real(1))},
    {"10^400/10^399", "0x1.4p+3", MPFR(real(10))},
    {"1.0001^100000", "0x1.57fdd2fe64445p+14", MPFR(pow(real("1.0001"), real(100000)))},
    {"1+exp(-100000)", "0x1p+0", MPFR(real(1) + exp(real(-100000)))},
    // Bounds that reach past 2^1048576 at a low precision, narrower at a higher one.
    {"(1+1e-45)^(1e45)", "0x1.5bf0a8b145769p+1", MPFR(pow(real(1) + real("1e-45"), real("1e45")))},
    {"(1-1e-45)^(1e45)", "0x1.78b56362cef38p-2", MPFR(pow(real(1) - real("1e-45"), real("1e45")))},
    {"(1+2^-150)^(2^150)", "0x1.5bf0a8b145769p+1", MPFR(pow(real(1) + pow(real(2), real(-150)), pow(real(2), real(150))))},
    {"(1+pi*1e-50)^(1e50)", "0x1.724046eb0933ap+4", MPFR(pow(real(1) + pi() * real("1e-50"), real("1e50")))},
    {"exp(1e45*(ln(2)-ln(2)))+1", "0x1p+1", MPFR(real(2))},
    // Parts just below the bound, e^726817.3 = 2^1048575.71...
    {"exp(726817.3)/exp(726817)", "0x1.599058c8c1a96p+0", MPFR(exp(real("0.3")))},
    {"exp(-726817.3)*exp(726817)", "0x1.7b4c869c37c05p-1", MPFR(exp(real("-0.3")))},
    // Exact values of any size: decimal exponents and powers of two kept as counts.
    {"1e-3000*1e3000+2^-53", "0x1p+0", MPFR(real(1) + pow(real(2), real(-53)))},
    {"1e-300000*1e300000-1", "0x0p+0", MPFR(real(0L))},
    {"1e300000*2^-996578", "0x1.58867b72f2ec7p+0", MPFR(pow(real(10), real(300000)) * pow(real(2), real(-996578)))},
    {"2^2^2^2^2/2^65535", "0x1p+1", MPFR(real(2))},
    {"(2^8200)^(1/8200)", "0x1p+1", MPFR(real(2))},
    // A part that is exactly 0 or 1 whatever its irrational operand: 0*pi is
    // 0, so (-2)^(0*pi) is (-2)^0.
    {"(-2)^(0*pi)", "0x1p+0", MPFR(real(1))},
    {"(-pi)^(0*e)", "0x1p+0", MPFR(real(1))},
    {"(-2)^(3+0^pi)", "-0x1p+3", MPFR(real(-8))},
    {"(-2)^(0/e+1^pi)", "-0x1p+1", MPFR(real(-2))},
    {"log2(8+0*phi)", "0x1.8p+1", MPFR(real(3))},
};

TEST(NumberReader, FormsGiveTheirCorrectlyRoundedDouble) {
    for (const formcase &f : forms) {
        EXPECT_TRUE(reads(readnumber(f.text), f.expected)) << f.text;
#ifdef FRACTIONS_HAVE_MPFR
        EXPECT_TRUE(samedouble(f.exact(), std::strtod(f.expected, nullptr))) << f.text << " by MPFR";
#endif
    }
}

#ifdef FRACTIONS_HAVE_MPFR
// Every k\n of the octave and the tritave for n up to 31, and cents at
// every 2.997 cents over two octaves down and up, against MPFR.
TEST(NumberReader, StepsAndCentsAgreeWithMpfr) {
    for (long n = 1; n <= 31; ++n) {
        for (long k = -n; k <= 2 * n; ++k) {
            for (const long period : {2L, 3L}) {
                const std::string text = std::to_string(k) + "\\" + std::to_string(n) + "<" + std::to_string(period) + ">";
                const real exact = steps(real(k, sweepbits), real(n, sweepbits), real(period, sweepbits));
                ASSERT_TRUE(reads(readnumber(text), hex(todouble(exact)))) << text;
            }
        }
    }
    for (long c = -2400000; c <= 2400000; c += 29970) {
        char decimal[32];
        std::snprintf(decimal, sizeof decimal, "%s%ld.%03ld", c < 0 ? "-" : "", std::labs(c) / 1000, std::labs(c) % 1000);
        const std::string text = std::string(decimal) + "c";
        ASSERT_TRUE(reads(readnumber(text), hex(todouble(cents(real(decimal, sweepbits)))))) << text;
    }
}
#endif

struct rejection {
    std::string text;
    std::size_t column;
    const char *reason;
};

const rejection rejections[] = {
    {"", 1, "no number"},
    {"   ", 1, "no number"},
    {"2+", 3, "missing operand"},
    {"*3", 1, "missing operand"},
    {"()", 2, "missing operand"},
    {"2 3", 3, "missing operator"},
    {"(1)(2)", 4, "missing operator"},
    {"(1+2", 1, "unbalanced parenthesis"},
    {"1+2)", 4, "unbalanced parenthesis"},
    {"sqrt(2", 5, "unbalanced parenthesis"},
    {"foo", 1, "unknown name \"foo\""},
    {"1+abcdefghijklmnopqrstuvwxyz", 3, "unknown name \"abcdefghijklmnopq...\""},
    {"inf", 1, "unknown name \"inf\""},
    {"log(2)", 1, "write ln, log2 or log10 for a logarithm"},
    {"sqrt 2", 1, "write sqrt(...) with parentheses"},
    {"701.955 c", 9, "write c right after a number for cents, as in 701.955c"},
    {"2pi", 2, "a name right after a number: write * between them"},
    {"2e", 2, "a name right after a number: write * between them"},
    {"1e5e", 4, "a name right after a number: write * between them"},
    {"0x10", 2, "write the number in decimal: 0x is not read"},
    {"1.5.2", 4, "a number with two decimal points"},
    {"2**3", 2, "write ^ for a power"},
    {"3\xC3\x97" "2", 2, "write * for a product"},
    {"\xE2\x88\x92" "701.955c", 1, "write - for a minus"},
    {"1,5", 2, "write . for the decimal point"},
    {"1%", 2, "unexpected character"},
    {"7.5\\12", 1, "steps of an equal division are counted in whole numbers"},
    {"7\\12.5", 3, "steps of an equal division are counted in whole numbers"},
    {"7\\0", 3, "no equal division into 0 steps"},
    {"7\\", 3, "write the number of steps to the period after \\, as in 7\\12"},
    {"\\12", 1, "write the count of steps right before \\, as in 7\\12"},
    {"1\\13<3", 5, "a period needs its closing >, as in 1\\13<3>"},
    {"1\\13<>", 6, "a period needs a number, as in <3> or <3/2>"},
    {"1\\13 <3>", 6, "write the period right after the steps, as in 1\\13<3>"},
    {"1\\13<0>", 6, "a period must be more than 0"},
    {"1\\13<3/0>", 7, "division by zero"},
    {"- 701.955c", 1, "a blank after the sign of cents: write -701.955c for an interval down, -(701.955c) for a negative number"},
    {"2*- 7\\12", 3, "a blank after the sign of steps: write -7\\12 for steps down, -(7\\12) for a negative number"},
    {"1/0", 2, "division by zero"},
    {"1/(2-2)", 2, "division by zero"},
    {"1/(0*pi)", 2, "division by zero"},
    {"0^-1", 2, "division by zero"},
    {"0^0", 2, "0^0 has no value"},
    {"(-8)^(1/3)", 5, "a negative number to a power that is not whole"},
    {"(-2)^pi", 5, "a negative number to a power that is not whole"},
    {"sqrt(-1)", 1, "the root of a negative number"},
    {"sqrt(pi-4)", 1, "the root of a negative number"},
    {"0*sqrt(pi-4)", 3, "the root of a negative number"},
    {"ln(0)", 1, "the log of zero"},
    {"log2(-1)", 1, "the log of a negative number"},
    {"log10(e-3)", 1, "the log of a negative number"},
    {"1e999", 1, "beyond the largest double"},
    {"-1.7976931348623159e308", 1, "beyond the largest double"},
    {"2^1024-2^970", 7, "beyond the largest double"},
    {"exp(710)", 1, "beyond the largest double"},
    {"10^-400", 3, "too small: its double would be 0"},
    {"2^-1075", 2, "too small: its double would be 0"},
    {"-exp(-746)", 1, "too small: its double would be 0"},
    {"2^2^2^2^2^2", 2, "beyond the largest double"},
    {"-10^10^10", 4, "beyond the largest double"},
    {"1e999999999c", 1, "a part beyond 2^1048576, too large to compute"},
    {"2^2^2^2^2^2^2", 4, "a part beyond 2^1048576, too large to compute"},
    {"1/2^2^2^2^2^2", 4, "a part beyond 2^1048576, too large to compute"},
    {"exp(-10^7)+1", 1, "a part below 2^-1048576, too small to compute"},
    {"exp(726817.49)+1", 15, "beyond the largest double"},
    {"exp(726817.5)+1", 1, "a part beyond 2^1048576, too large to compute"},
    // A part whose bound reaches past 2^1048576 at every precision allowed.
    {"(1+1e-2000)^(1e2000)", 12, "undecided within 4096 bits whether a part is beyond 2^1048576"},
    {"exp(1e5000*(sqrt(2)^2-2))", 1, "undecided within 4096 bits whether a part is beyond 2^1048576"},
    // A part that is exact whatever its other operand, once that has a value.
    {"(0*sqrt(pi-4))^-1", 4, "the root of a negative number"},
    {"(0*pi)^-1", 7, "division by zero"},
    {"(sqrt(2)^2-2)^(0*pi)", 14, "undecided within 4096 bits whether the base of the power is 0"},
    // Exactly halfway, or exactly 0, by a path of irrational parts.
    {"exp(ln(1+2^-53))", 1,
     "its double is undecided within 4096 bits: the value may lie exactly halfway between two doubles"},
    {"sqrt((2^53+1)^2*(1+2^-5000))", 1,
     "its double is undecided within 4096 bits: the value may lie exactly halfway between two doubles"},
    {"sqrt(2)^2-2", 10, "undecided within 4096 bits whether the value is 0 or too small for a double"},
    {"1e5000*(sqrt(2)^2-2)", 7, "undecided within 4096 bits whether the value is 0 or too small for a double"},
    {"1/(sqrt(2)^2-2)", 2, "undecided within 4096 bits whether the divisor is 0"},
    {"ln(sqrt(2)^2-2)", 1, "undecided within 4096 bits whether the log is of a positive number"},
    {"sqrt(ln(exp(1))-1)", 1, "undecided within 4096 bits whether the root is of a negative number"},
    // Hostile: bounded length, nesting and work.
    {repeated("(", 101) + "1" + repeated(")", 101), 101, "nested too deeply (more than 100 levels)"},
    {repeated("-", 101) + "1", 101, "nested too deeply (more than 100 levels)"},
    {repeated("1+", 2048) + "1", 4097, "longer than 4096 characters"},
    {repeated("1", 1000000) + "c", 4097, "longer than 4096 characters"},
};

TEST(NumberReader, RejectionsNameTheColumnAndTheReason) {
    for (const rejection &r : rejections) {
        const numberread n = readnumber(r.text);
        EXPECT_FALSE(n.accepted) << r.text.substr(0, 60);
        EXPECT_EQ(n.column, r.column) << r.text.substr(0, 60);
        EXPECT_EQ(n.reason, r.reason) << r.text.substr(0, 60);
    }
}

// An exact 0 by 600 logs: undecided at every precision, and ended by the
// bound on the work (a quarter of a second here, half a minute sanitized:
// a test of its own, which runs beside the others).
TEST(NumberReaderWork, TooMuchWorkEndsInARejection) {
    const numberread r = readnumber(repeated("ln(3)-ln(3)+", 300) + "0");
    EXPECT_FALSE(r.accepted);
    EXPECT_EQ(r.column, 1u);
    EXPECT_EQ(r.reason, "too much work to decide its double");
}

TEST(NumberReader, LongTextsAreReadWhereTheyAreWellFormed) {
    // A 1000-character expression of every kind of part.
    const std::string part = "(3/2*701.955c-7\\12+sqrt(2)*pi/e-ln(3)+phi^2)+";
    const std::string text = repeated(part, 22) + "0.0000000001";
    ASSERT_GE(text.size(), 1000u);
    EXPECT_TRUE(readnumber(text).accepted);
    EXPECT_TRUE(readnumber(repeated("(", 99) + "1" + repeated(")", 99)).accepted);
    // A whole decimal of a million digits is still read as before.
    EXPECT_TRUE(reads(readnumber("1." + repeated("0", 1000000) + "1"), "0x1p+0"));
    EXPECT_TRUE(reads(readnumber(repeated("1", 1000000)), "rejected at 1: beyond the largest double"));
}


const std::string decimals[] = {
    "1e-400", " 2.5 ", "+3", "1.", ".5", "1e5", "-0", "+0", "0.", "-1e-400", "00012", "1.e1", "+.5", "1E5",
    "1e+5", "1e0005", "\t\n1\v", "3.14159", "0.1", "-0.001", "1e308", "1e-320", "-1e-320",
    "4.9406564584124654e-324", "2.4703282292062328e-324", "2.4703282292062327e-324", "2e-324",
    "2.2250738585072011e-308", "2.2250738585072014e-308", "1.7976931348623157e308",
    "1.7976931348623158e308", "9007199254740993", "9007199254740995", "123456789012345678901234567890",
    "1e-99999999999999999", "0e99999999999", "0.000000000000000000000000000000000000001e39",
    // Past the 800 digits kept: a nonzero digit far out still breaks the tie.
    "9007199254740993." + repeated("0", 900), "9007199254740993." + repeated("0", 900) + "1",
    "0." + repeated("0", 400) + "17976931348623157e709", repeated("9", 308),
};

TEST(NumberReader, DecimalsGiveTheDoubleTheyAlwaysGave) {
#ifndef __GLIBCXX__
    GTEST_SKIP() << "the reading of old is GNU libstdc++'s formatted extraction, which this C++ library's is not";
#endif
    for (const std::string &text : decimals) {
        const std::optional<double> old = oldreading(text);
        ASSERT_TRUE(old) << text.substr(0, 60);
        const numberread r = readnumber(text);
        ASSERT_TRUE(r.accepted) << text.substr(0, 60) << ": " << r.reason;
        EXPECT_TRUE(samedouble(r.value, *old)) << text.substr(0, 60);
        EXPECT_EQ(std::signbit(r.value), std::signbit(*old)) << text.substr(0, 60);
    }
    // What the old reading refused for its size is refused here too.
    for (const char *text : {"1e400", "1.7976931348623159e308", "-1e99999999999999999999"}) {
        EXPECT_FALSE(oldreading(text)) << text;
        EXPECT_EQ(readnumber(text).reason, "beyond the largest double") << text;
    }
}

struct messagecase {
    std::string text;
    std::string line;
};

const messagecase messages[] = {
    {"2pi", "number \"2pi\": column 2: a name right after a number: write * between them"},
    {"say \"hi\"\\", "number \"say \\\"hi\\\"\\\\\": column 1: unknown name \"say\""},
    {"\x1b[2J1", "number \"\\x1B[2J1\": column 1: unexpected character"},
    {"1\x7f", "number \"1\\x7F\": column 2: unexpected character"},
    // C1 controls and bytes that are not UTF-8 are escaped; other UTF-8 is kept.
    {"1\xC2\x9B" "2", "number \"1\\xC2\\x9B2\": column 2: unexpected character"},
    {"1\xFF", "number \"1\\xFF\": column 2: unexpected character"},
    {"3\xC3\x97" "2", "number \"3\xC3\x97" "2\": column 2: write * for a product"},
    {repeated("1+", 40) + "x", "number \"" + repeated("1+", 30) + "...\": column 81: unknown name \"x\""},
    {repeated("\x01", 20), "number \"" + repeated("\\x01", 20) + "\": column 1: unexpected character"},
    // The bidirectional controls, which could reorder the line, as \uNNNN;
    // a text that spells one is kept as it is, its backslash escaped.
    {"1\xE2\x80\xAE" "2+3", "number \"1\\u202E2+3\": column 2: unexpected character"},
    {"\xE2\x81\xA6" "a\xE2\x81\xA9\xE2\x80\xAA\xE2\x80\x8E\xE2\x80\x8F\xD8\x9C",
     "number \"\\u2066a\\u2069\\u202A\\u200E\\u200F\\u061C\": column 1: unexpected character"},
    {"\\u202E", "number \"\\\\u202E\": column 1: write the count of steps right before \\, as in 7\\12"},
};

TEST(NumberReader, MessageIsOneSafeLine) {
    for (const messagecase &m : messages) {
        EXPECT_EQ(numbermessage(m.text, readnumber(m.text)), m.line);
    }
}

}  // namespace
