#include "decimalfield.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "text/extended.h"

namespace fractions::detail {

namespace {

constexpr int integerdigits = 18;
constexpr int fractiondigits = 16;
constexpr int workdigits = integerdigits + fractiondigits;
constexpr int significantdigits = 16;
constexpr double showlimit = 1e18;

// "00" to "99", so that digits are written two at a time.
struct digitpairs {
    char text[200];
    constexpr digitpairs() : text{} {
        for (int i = 0; i < 100; ++i) {
            text[2 * i] = static_cast<char>('0' + i / 10);
            text[2 * i + 1] = static_cast<char>('0' + i % 10);
        }
    }
};
constexpr digitpairs pairs;

std::size_t copyword(char *out, const char *word) {
    std::memcpy(out, word, fieldwidth);
    return fieldwidth;
}

constexpr std::uint64_t powersoften[] = {1,
                                         10,
                                         100,
                                         1000,
                                         10000,
                                         100000,
                                         1000000,
                                         10000000,
                                         100000000,
                                         1000000000,
                                         10000000000,
                                         100000000000,
                                         1000000000000,
                                         10000000000000,
                                         100000000000000,
                                         1000000000000000,
                                         10000000000000000,
                                         100000000000000000,
                                         1000000000000000000,
                                         10000000000000000000u};

// The digits of v: from its bit length (log10 2 is about 1233 / 4096), then
// one compare.
int digitcount(std::uint64_t v) {
    if (v < 10) return 1;
    const int guess = (64 - __builtin_clzll(v)) * 1233 >> 12;
    return guess + (v >= powersoften[guess] ? 1 : 0);
}

void writepair(char *out, std::uint32_t v) { std::memcpy(out, pairs.text + 2 * v, 2); }

// v below 10^8 as 8 digits, in 32-bit steps.
void writeeight(char *out, std::uint32_t v) {
    const std::uint32_t high = v / 10000, low = v % 10000;
    writepair(out, high / 100);
    writepair(out + 2, high % 100);
    writepair(out + 4, low / 100);
    writepair(out + 6, low % 100);
}

// v, below 10^count, as count digits with leading zeros, written from the
// right: eight at a time, then two at a time.
void writedigits(char *out, std::uint64_t v, int count) {
    char *at = out + count;
    for (; at - out >= 8; v /= 100000000) {
        at -= 8;
        writeeight(at, static_cast<std::uint32_t>(v % 100000000));
    }
    auto rest = static_cast<std::uint32_t>(v);
    for (; at - out >= 2; rest /= 100) {
        at -= 2;
        writepair(at, rest % 100);
    }
    if (at > out) *--at = static_cast<char>('0' + rest);
}

// Cuts the 34 working digits to the 16 significant ones from position p and
// rounds the last one (an exact half goes down; ':' is the digit after '9');
// returns how many digits are left. The dropped digits are folded into the
// last kept one from the right in extended arithmetic, each division and sum
// rounded as the x87 rounds it: the digits of some values depend on that.
int roundtosignificant(char *digits, int p) {
    int n = workdigits;
    extended acc = digits[n - 1] - '0';
    while (n >= p + significantdigits + 1) {
        acc = acc / extended(10);
        --n;
        acc = acc + extended(digits[n - 1] - '0');
    }
    const double r = static_cast<double>(acc - extended(0.5));
    digits[n - 1] = static_cast<char>('0' + static_cast<int>(std::ceil(r)));
    return n;
}

// Drops trailing zeros and resolves carries. A carry stops at the latest on
// the '0' before the first significant digit, so it never leaves the digits.
int trimtrailing(char *digits, int length) {
    while (length > 0 && (digits[length - 1] == '0' || digits[length - 1] == ':')) {
        if (digits[length - 1] == ':') digits[length - 2] += 1;
        --length;
    }
    return length;
}

// Below 1 the 16 decimal places are the digits, with nothing to round (the
// cut to 16 significant digits drops none there): "0." and the places up
// to the last that is not 0, or the single digit 0 when all are.
std::size_t buildfraction(bool negative, std::uint64_t places, char *out) {
    std::memset(out, ' ', fieldwidth);
    if (places == 0) {
        out[0] = '0';
        return 1;
    }
    int count = fractiondigits;
    for (; places % 10 == 0; places /= 10) --count;
    char *at = out;
    if (negative) *at++ = '-';
    *at++ = '0';
    *at++ = '.';
    writedigits(at, places, count);
    return static_cast<std::size_t>(at + count - out);
}

// From 1 up: 18 integer digits and 16 places, cut to 16 significant digits
// and rounded; trailing zeros go, the integer part is padded back to 18
// digits and its leading zeros go. The pieces are copied in fixed sizes
// into a text with room to spare, then blanked from the text's end.
std::size_t buildwhole(bool negative, std::uint64_t integer, std::uint64_t places, char *out) {
    char digits[workdigits + 2];
    writedigits(digits, integer, integerdigits);
    writedigits(digits + integerdigits, places, fractiondigits);
    const int p = integerdigits - digitcount(integer);
    int length = trimtrailing(digits, roundtosignificant(digits, p));
    for (; length < integerdigits; ++length) digits[length] = '0';
    int first = 0;
    while (first < integerdigits - 1 && digits[first] == '0') ++first;

    char text[2 * fieldwidth + 2];
    int at = 0;
    if (negative) text[at++] = '-';
    std::memcpy(text + at, digits + first, integerdigits);
    at += integerdigits - first;
    if (length > integerdigits) {
        text[at++] = '.';
        std::memcpy(text + at, digits + integerdigits, fractiondigits);
        at += length - integerdigits;
    }
    std::memset(text + at, ' ', fieldwidth);
    std::memcpy(out, text, fieldwidth);
    return static_cast<std::size_t>(at);
}

}  // namespace

std::size_t writedecimal(double x, char *out) {
    if (x == INFINITY) return copyword(out, "Infinity           ");
    if (x == -INFINITY) return copyword(out, "-Infinity          ");
    if (std::isnan(x)) return copyword(out, "Error              ");
    if (x >= showlimit || x <= -showlimit) return copyword(out, "+                  ");
    const double a = std::fabs(x);
    const double whole = std::floor(a);
    const double f = a - whole;  // the exact fractional part, as fmod(a, 1) gives it
    extended t = extended(f) * extended(1e16);
    t = t + extended(0.5);
    const std::uint64_t places = truncatedsmall(t);
    // A sign only where the text is not 0: x < 0 (-0.0 is not) and some digit.
    if (whole == 0) return buildfraction(x < 0, places, out);
    return buildwhole(x < 0, static_cast<std::uint64_t>(whole), places, out);
}

std::size_t writetrimmeddecimal(double x, char *out) {
    std::size_t length = writedecimal(x, out);
    while (length > 0 && out[length - 1] == ' ') --length;
    return length;
}

std::size_t writeinteger(std::uint64_t v, char *out) {
    const int count = digitcount(v);
    writedigits(out, v, count);
    return static_cast<std::size_t>(count);
}

decimalfield doubletodecimal(double x, bool nospaces) {
    decimalfield field{};
    const std::size_t length = writedecimal(x, field.data());
    if (nospaces && length < fieldwidth) field[length] = 0;
    return field;
}

}  // namespace fractions::detail
