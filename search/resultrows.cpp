#include "resultrows.h"

#include <cstring>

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
    return at + writeinteger(static_cast<std::uint64_t>(magnitude), at);
}

// The signed error the table shows: the extended difference from the target,
// or the whole log units of the walk's measure expressed in cents.
double rowerror(const errormeasure &m, extended q) {
    if (isnotanumber(q)) return NAN;
    if (!m.logarithmic) return static_cast<double>(q - static_cast<extended>(m.target));
    const double units = std::round(static_cast<double>(logdifference(m, q)));
    return static_cast<double>(static_cast<extended>(units) / logunitspercent);
}

}  // namespace

resultrow makerow(const errormeasure &m, double number1, double number2, std::uint64_t step) {
    const extended q = extendedquotient(number1, number2);
    return {number1, number2, static_cast<double>(q), rowerror(m, q), step};
}

void appendrow(searchstate &s, extended q) {
    s.rows.push_back({s.number1, s.number2, static_cast<double>(q), rowerror(s.measure, q), s.steps});
}

std::size_t writefraction(double number1, double number2, char *out) {
    char *at = out;
    if (number1 < 0) *at++ = '-';
    at = putmagnitude(at, number1);
    *at++ = divisionsign;
    at = putmagnitude(at, number2);
    return static_cast<std::size_t>(at - out);
}

fractiontext makefractiontext(double number1, double number2) {
    fractiontext text;
    const std::size_t length = writefraction(number1, number2, text.data());
    std::memset(text.data() + length, ' ', text.size() - length);
    return text;
}

fieldtext makefieldtext(double x) {
    fieldtext text;
    writedecimal(x, text.data());
    return text;
}
