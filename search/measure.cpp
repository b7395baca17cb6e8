#include "measure.h"

#include "log2.h"

errormeasure measureof(double target, measurekind kind) {
    return {target, kind == measurekind::logarithmic, log2extended(std::fabs(target))};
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
