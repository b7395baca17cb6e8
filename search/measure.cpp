/*
 * Measures how far a quotient lies from a target, either as a linear difference or in logarithmic
 * units. measureof computes log2 |target| once, so each quotienterror call takes only the
 * quotient's log2.
 */
#include "measure.h"

#include "log2.h"

namespace fractions::detail {

errormeasure measureof(double target, measurekind kind) {
    return {target, kind == measurekind::logarithmic, log2extended(std::fabs(target))};
}

extended logdifference(const errormeasure &m, extended q) {
    const double a = static_cast<double>(absolute(q));
    return (static_cast<extended>(log2double(a)) - m.log2target) * logunitsperoctave;
}

double quotienterror(const errormeasure &m, extended q, extended &difference) {
    if (m.logarithmic) {
        difference = logdifference(m, q);
        // Logarithmic errors are rounded to whole units; linear errors keep their fraction.
        return std::round(static_cast<double>(absolute(difference)));
    }
    difference = q - static_cast<extended>(m.target);
    const double e = static_cast<double>(absolute(difference));
    // A NaN difference counts as zero error.
    return std::isnan(e) ? 0.0 : e;
}

double quotienterror(const errormeasure &m, extended q) {
    extended difference;
    return quotienterror(m, q, difference);
}

}  // namespace fractions::detail
