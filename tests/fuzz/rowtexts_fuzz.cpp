// Feeds arbitrary doubles to the decimal field and arbitrary fractions and
// targets to the row texts, and checks every text's shape, that a plain
// number reads back within one unit of its last significant digit, and that
// the field is the one built step by step as its rules are written.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "decimalreference.h"
#include "search/measure.h"
#include "search/numbersets.h"
#include "search/resultrows.h"
#include "text/decimalfield.h"

using namespace fractions::detail;

namespace {

const char *const fixedwords[] = {"Infinity           ", "-Infinity          ",
                                  "Error              ", "+                  "};

void require(bool condition, const char *what) {
    if (!condition) {
        std::fprintf(stderr, "check failed: %s\n", what);
        std::abort();
    }
}

bool isfixedword(const std::string &text) {
    for (const char *word : fixedwords)
        if (text == word) return true;
    return false;
}

// A plain number: optional minus, digits, at most one point with digits
// around it, no trailing zero after the point.
bool isplainnumber(const std::string &text) {
    std::size_t i = text[0] == '-' ? 1 : 0;
    const std::size_t digitsfrom = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    if (i == digitsfrom) return false;
    if (i == text.size()) return true;
    if (text[i] != '.' || i + 1 == text.size() || text.back() == '0') return false;
    for (++i; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

// One unit of the last digit the field can show for x: the 16th significant
// digit, or the 16th decimal place below 1.
long double lastunit(double x) {
    const double a = std::fabs(x);
    if (a < 1.0) return 1e-16L;
    return std::pow(10.0L, std::floor(std::log10(static_cast<long double>(a))) - 15);
}

void checkfield(const std::string &padded, double x) {
    require(padded.size() == fieldwidth, "field width");
    if (isfixedword(padded)) {
        require(std::isnan(x) || std::isinf(x) || std::fabs(x) >= 1e18, "fixed word for a showable value");
        return;
    }
    const std::string text = padded.substr(0, padded.find(' '));
    require(padded.find_first_not_of(' ', text.size()) == std::string::npos, "spaces after the text");
    require(isplainnumber(text), "plain number shape");
    const long double back = std::strtold(text.c_str(), nullptr);
    require(std::fabs(back - static_cast<long double>(x)) <= lastunit(x), "reads back within a unit");
}

void checkdecimal(double x) {
    const decimalfield nospaces = doubletodecimal(x, true);
    require(nospaces[19] == 0, "position 19 stays zero");
    const std::string bare(nospaces.data(), std::strlen(nospaces.data()));
    require(!bare.empty() && bare.size() <= fieldwidth, "text length");
    require(bare == referencedecimal(x), "the field built step by step");
    const decimalfield spaces = doubletodecimal(x, false);
    const std::string padded(spaces.data(), fieldwidth);
    if (!isfixedword(padded)) require(padded.compare(0, bare.size(), bare) == 0, "same text padded");
    checkfield(padded, x);
}

void checkfraction(double number1, double number2) {
    const fractiontext text = makefractiontext(number1, number2);
    const std::string s(text.data(), text.size());
    const std::size_t sign = s.find('\xF6');
    require(sign != std::string::npos && s.find('\xF6', sign + 1) == std::string::npos, "one division sign");
    const std::string numerator = s.substr(0, sign);
    const std::string rest = s.substr(sign + 1);
    const std::string denominator = rest.substr(0, rest.find(' '));
    require(rest.find_first_not_of(' ', denominator.size()) == std::string::npos, "spaces after the fraction");
    const std::string magnitude = numerator[0] == '-' ? numerator.substr(1) : numerator;
    require(numerator[0] != '-' || number1 < 0, "minus only for a negative numerator");
    for (const std::string &part : {magnitude, denominator}) {
        require(!part.empty(), "part not empty");
        require(part == "\xEC" || part.find_first_not_of("0123456789") == std::string::npos, "part shape");
    }
}

double take(const std::uint8_t *&data, std::size_t &size) {
    double x = 0;
    const std::size_t n = size < sizeof x ? size : sizeof x;
    std::memcpy(&x, data, n);
    data += n;
    size -= n;
    return x;
}

// Walk numbers are whole numbers up to 2^53, or infinite at the end of the set.
double aswalknumber(double x) {
    if (std::isnan(x)) return INFINITY;
    if (std::isinf(x)) return x;
    return std::trunc(std::fmod(x, setlimit));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const double x = take(data, size);
    checkdecimal(x);
    const double number1 = aswalknumber(take(data, size));
    const double number2 = std::fabs(aswalknumber(take(data, size)));
    const double target = take(data, size);
    const measurekind kind = (size > 0 && (data[0] & 1)) ? measurekind::logarithmic : measurekind::linear;
    checkfraction(number1, number2);
    const resultrow row = makerow(measureof(target, kind), number1, number2, 1);
    const fieldtext value = makefieldtext(row.value);
    checkfield(std::string(value.data(), value.size()),
               static_cast<double>(static_cast<long double>(number1) / number2));
    const fieldtext error = makefieldtext(row.error);
    const std::string errortext(error.data(), error.size());
    require(errortext.size() == fieldwidth, "error width");
    require(isfixedword(errortext) || isplainnumber(errortext.substr(0, errortext.find(' '))),
            "error shape");
    return 0;
}
