#pragma once
#include <cmath>
#include <cstdint>

#include <fractions/fractions.h>
#include "search/searchstate.h"

// A row and a measure of the search as the library hands them out, and back.
namespace fractions::detail {

inline measurekind kindof(measure m) {
    return m == measure::logarithmic ? measurekind::logarithmic : measurekind::linear;
}

inline measure publicmeasure(measurekind kind) {
    return kind == measurekind::logarithmic ? measure::logarithmic : measure::linear;
}

// The walk's parts are whole numbers up to 2^53, or infinite.
inline part partof(double x) {
    if (std::isinf(x)) return {x < 0 ? -1 : 1, true};
    return {static_cast<std::int64_t>(x), false};
}

inline double doubleof(const part &p) {
    return p.infinite ? static_cast<double>(p.integer) * INFINITY : static_cast<double>(p.integer);
}

inline void rowinto(row &to, const resultrow &r) {
    to.numerator = partof(r.number1);
    to.denominator = partof(r.number2);
    to.value = r.value;
    to.error = r.error;
    to.step = r.step;
}

inline row rowof(const resultrow &r) {
    row to;
    rowinto(to, r);
    return to;
}

}  // namespace fractions::detail
