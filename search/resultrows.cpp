#include "resultrows.h"

#include <cfloat>
#include <cstring>

#include "measure.h"
#include "numbersets.h"

namespace fractions::detail {

namespace {

char *putsign(char *at, std::string_view sign) {
    std::memcpy(at, sign.data(), sign.size());
    return at + sign.size();
}

// Appends the integer digits of |value|. Parts of a walk are whole numbers up
// to 2^53 or, at the very end of the set of all integers, infinite: anything
// beyond 2^53 is shown as the infinity sign rather than converted.
char *putmagnitude(char *at, double value, const fractionsigns &signs) {
    const double magnitude = std::fabs(value);
    if (!(magnitude <= setlimit)) return putsign(at, signs.infinity);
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

// The size of a row's error for the walk's error e of its fraction: e
// itself where it is linear (both are the size of the rounded difference),
// e whole log units in cents otherwise (rowerror rounds the difference to
// whole units before it divides). Never falls as e grows.
double rowerrorsize(const errormeasure &m, double e) {
    if (!m.logarithmic) return e;
    return static_cast<double>(static_cast<extended>(e) / logunitspercent);
}

}  // namespace

double walkerrorwithin(const errormeasure &m, double within) {
    // The non-negative doubles are ordered as their bit patterns are.
    std::uint64_t low = 0, high = 0;
    const double largest = DBL_MAX;
    std::memcpy(&high, &largest, sizeof high);
    ++high;  // the first pattern beyond the doubles, taken to fail
    while (high - low > 1) {
        const std::uint64_t middle = low + (high - low) / 2;
        double e = 0;
        std::memcpy(&e, &middle, sizeof e);
        (rowerrorsize(m, e) <= within ? low : high) = middle;
    }
    double e = 0;
    std::memcpy(&e, &low, sizeof e);
    return e;
}

resultrow makerow(const errormeasure &m, double number1, double number2, std::uint64_t step) {
    const extended q = extendedquotient(number1, number2);
    extended difference;
    quotienterror(m, q, difference);
    return rowof(m, number1, number2, q, difference, step);
}

void appendrow(searchstate &s, extended q, extended difference) {
    s.rows.push_back(rowof(s.measure, s.number1, s.number2, q, difference, s.steps));
}

std::size_t writefraction(double number1, double number2, char *out, const fractionsigns &signs) {
    char *at = out;
    if (number1 < 0) *at++ = '-';
    at = putmagnitude(at, number1, signs);
    at = putsign(at, signs.division);
    at = putmagnitude(at, number2, signs);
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
