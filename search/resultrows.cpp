#include "resultrows.h"

#include <cstdint>
#include <cstring>

#include "text/decimalfield.h"
#include "measure.h"
#include "numbersets.h"

namespace {

constexpr char divisionsign = static_cast<char>(0xF6);
constexpr char infinitysign = static_cast<char>(0xEC);

// Appends the integer digits of |value|. Parts of a walk are whole numbers up
// to 2^53 or, at the very end of the set of all integers, infinite: anything
// beyond 2^53 is shown as the infinity sign rather than converted.
char *putmagnitude(char *at, double value) {
    const double magnitude = std::fabs(value);
    if (!(magnitude <= setlimit)) {
        *at = infinitysign;
        return at + 1;
    }
    char digits[20];
    int count = 0;
    auto v = static_cast<std::uint64_t>(magnitude);
    do {
        digits[count++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    while (count > 0) *at++ = digits[--count];
    return at;
}

fieldtext field(double x) {
    doubletodecimal(x, false);
    fieldtext text;
    std::memcpy(text.data(), output, text.size());
    return text;
}

}  // namespace

fractiontext makefractiontext(double number1, double number2) {
    char buffer[40];
    char *at = buffer;
    if (number1 < 0) *at++ = '-';
    at = putmagnitude(at, number1);
    *at++ = divisionsign;
    at = putmagnitude(at, number2);
    fractiontext text;
    text.fill(' ');
    std::memcpy(text.data(), buffer, static_cast<std::size_t>(at - buffer));
    return text;
}

fieldtext makevaluetext(double number1, double number2) {
    return field(static_cast<double>(extendedquotient(number1, number2)));
}

fieldtext makeerrortext(double number1, double number2, const errormeasure &m) {
    const extended q = extendedquotient(number1, number2);
    if (isnotanumber(q)) return field(NAN);
    extended e;
    if (m.logarithmic) {
        const double units = std::round(static_cast<double>(logdifference(m, q)));
        e = static_cast<extended>(units) / logunitspercent;
    } else {
        e = q - static_cast<extended>(m.target);
    }
    return field(static_cast<double>(e));
}

void appendrow(searchstate &s) {
    s.fractionlist.push_back(makefractiontext(s.number1, s.number2));
    s.numberlist.push_back(makevaluetext(s.number1, s.number2));
    s.errorlist.push_back(makeerrortext(s.number1, s.number2, currentmeasure(s)));
}
