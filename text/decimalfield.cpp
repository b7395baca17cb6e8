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

void writedigits(std::uint64_t value, int first, int last) {
    for (int pos = last; pos >= first; --pos) {
        digitlist[pos] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
}

// Cuts the list to 16 significant digits and rounds the last one (an exact
// half goes down); returns nothing, the list is left ready for clean-up.
void roundtosignificant(int p) {
    int n = workdigits;
    long double acc = digitlist[n - 1] - '0';
    while (n >= p + significantdigits + 1) {
        acc = acc / 10.0L;
        digitlist.pop_back();
        --n;
        acc = acc + static_cast<long double>(digitlist[n - 1] - '0');
    }
    const double r = static_cast<double>(acc - 0.5L);
    digitlist[n - 1] = static_cast<char>('0' + static_cast<int>(std::ceil(r)));
}

// Drops trailing zeros and resolves carries (':' is the digit after '9').
void trimtrailing() {
    while (!digitlist.empty() && (digitlist.back() == '0' || digitlist.back() == ':')) {
        if (digitlist.back() == ':') digitlist[digitlist.size() - 2] += 1;
        digitlist.pop_back();
    }
}

void builddigits(double x) {
    digitlist.assign(workdigits, '0');
    const double a = std::fabs(x);
    const double f = std::fmod(a, 1.0);
    long double t = static_cast<long double>(f) * 1e16L;
    t = t + 0.5L;
    const auto fraction = static_cast<std::uint64_t>(t);
    const auto integer = static_cast<std::uint64_t>(std::floor(a));
    writedigits(integer, 0, integerdigits - 1);
    writedigits(fraction, integerdigits, workdigits - 1);

    int p = 0;
    while (p < workdigits && digitlist[p] == '0') ++p;
    roundtosignificant(p);
    trimtrailing();

    while (digitlist.size() < integerdigits) digitlist.push_back('0');
    if (digitlist.size() > integerdigits) digitlist.insert(digitlist.begin() + integerdigits, '.');
    for (int i = 0; i < integerdigits - 1 && digitlist.front() == '0'; ++i)
        digitlist.erase(digitlist.begin());
    if (x < 0 && !(digitlist.size() == 1 && digitlist[0] == '0'))
        digitlist.insert(digitlist.begin(), '-');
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
