#include "decimalfield.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "text/extended.h"

char output[fieldwidth + 1];
std::vector<char> digitlist;

namespace {

constexpr int integerdigits = 18;
constexpr int fractiondigits = 16;
constexpr int workdigits = integerdigits + fractiondigits;
constexpr int significantdigits = 16;
constexpr double showlimit = 1e18;

void copyword(const char *word) { std::memcpy(output, word, fieldwidth); }

// The digits are built in a local buffer, with room for the sign in front,
// and handed to digitlist once: the same list as built in place, without
// shifting it at every insert and removal.
struct digitbuffer {
    char text[1 + workdigits + 1];
    int first = 1, length = 0;  // the list is text[first .. first + length)

    char *list() { return text + first; }
};

void writedigits(char *digits, std::uint64_t value, int first, int last) {
    for (int pos = last; pos >= first; --pos) {
        digits[pos] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
}

// Cuts the list to 16 significant digits and rounds the last one (an exact
// half goes down); the list is left ready for clean-up.
void roundtosignificant(digitbuffer &b, int p) {
    char *digits = b.list();
    int n = workdigits;
    extended acc = digits[n - 1] - '0';
    while (n >= p + significantdigits + 1) {
        acc = acc / extended(10);
        --n;
        acc = acc + extended(digits[n - 1] - '0');
    }
    b.length = n;
    const double r = static_cast<double>(acc - extended(0.5));
    digits[n - 1] = static_cast<char>('0' + static_cast<int>(std::ceil(r)));
}

// Drops trailing zeros and resolves carries (':' is the digit after '9').
void trimtrailing(digitbuffer &b) {
    char *digits = b.list();
    while (b.length > 0 && (digits[b.length - 1] == '0' || digits[b.length - 1] == ':')) {
        if (digits[b.length - 1] == ':') digits[b.length - 2] += 1;
        --b.length;
    }
}

void builddigits(double x) {
    digitbuffer b;
    char *digits = b.list();
    std::memset(digits, '0', workdigits);
    const double a = std::fabs(x);
    const double whole = std::floor(a);
    const double f = a - whole;  // the exact fractional part, as fmod(a, 1) gives it
    extended t = extended(f) * extended(1e16);
    t = t + extended(0.5);
    writedigits(digits, static_cast<std::uint64_t>(whole), 0, integerdigits - 1);
    writedigits(digits, static_cast<std::uint64_t>(t), integerdigits, workdigits - 1);

    int p = 0;
    while (p < workdigits && digits[p] == '0') ++p;
    roundtosignificant(b, p);
    trimtrailing(b);

    while (b.length < integerdigits) digits[b.length++] = '0';
    if (b.length > integerdigits) {
        std::memmove(digits + integerdigits + 1, digits + integerdigits,
                     static_cast<std::size_t>(b.length - integerdigits));
        digits[integerdigits] = '.';
        ++b.length;
    }
    for (int i = 0; i < integerdigits - 1 && b.list()[0] == '0'; ++i) {
        ++b.first;
        --b.length;
    }
    if (x < 0 && !(b.length == 1 && b.list()[0] == '0')) {
        --b.first;
        ++b.length;
        b.list()[0] = '-';
    }
    digitlist.assign(b.list(), b.list() + b.length);
}

}  // namespace

void doubletodecimal(double x, bool nospaces) {
    digitlist.clear();
    if (x == INFINITY) return copyword("Infinity           ");
    if (x == -INFINITY) return copyword("-Infinity          ");
    if (std::isnan(x)) return copyword("Error              ");
    if (x >= showlimit || x <= -showlimit) return copyword("+                  ");

    builddigits(x);
    const auto length = digitlist.size();
    std::memcpy(output, digitlist.data(), length);
    if (length < fieldwidth) {
        output[length] = 0;
        if (!nospaces) std::memset(output + length, ' ', fieldwidth - length);
    }
}
