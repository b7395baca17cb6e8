#include "measure.h"

#include <cstring>

#include "log2.h"

errormeasure measureof(double target, double errortype) {
    return {target, islogarithmic(errortype), log2extended(std::fabs(target))};
}

const errormeasure &currentmeasure(searchstate &s) {
    errormeasure &m = s.memo.measure;
    // Compared by bits: a NaN target is as much the same target as any.
    if (std::memcmp(&m.target, &s.target, sizeof m.target) != 0 ||
        m.logarithmic != islogarithmic(s.errortype))
        m = measureof(s.target, s.errortype);
    return m;
}

extended logdifference(const errormeasure &m, extended q) {
    const double a = static_cast<double>(absolute(q));
    return (static_cast<extended>(log2double(a)) - m.log2target) * logunitsperoctave;
}

double quotienterror(const errormeasure &m, extended q) {
    if (m.logarithmic) return std::round(static_cast<double>(absolute(logdifference(m, q))));
    const double e = static_cast<double>(absolute(q - static_cast<extended>(m.target)));
    return std::isnan(e) ? 0.0 : e;
}
