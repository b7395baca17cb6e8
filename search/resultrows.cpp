#include "resultrows.h"

#include <cstring>

#include "measure.h"
#include "numbersets.h"

namespace fractions::detail {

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

// The signed error the table shows, from the difference the walk measured:
// the extended difference from the target, or the whole log units of the
// walk's measure expressed in cents.
double rowerror(const errormeasure &m, extended q, extended difference) {
    if (isnotanumber(q)) return NAN;
    if (!m.logarithmic) return static_cast<double>(difference);
    const double units = std::round(static_cast<double>(difference));
    return static_cast<double>(static_cast<extended>(units) / logunitspercent);
}

resultrow rowof(const errormeasure &m, double number1, double number2, extended q, extended difference,
                std::uint64_t step) {
    return {number1, number2, static_cast<double>(q), rowerror(m, q, difference), step};
}

}  // namespace

resultrow makerow(const errormeasure &m, double number1, double number2, std::uint64_t step) {
    const extended q = extendedquotient(number1, number2);
    extended difference;
    quotienterror(m, q, difference);
    return rowof(m, number1, number2, q, difference, step);
}

void appendrow(searchstate &s, extended q, extended difference) {
    s.rows.push_back(rowof(s.measure, s.number1, s.number2, q, difference, s.steps));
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

}  // namespace fractions::detail
