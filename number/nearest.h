#pragma once
// Rounding an exact value once to the nearest double, ties to even, with
// subnormals, by integer arithmetic alone: the same bits on every target.
#include <cstdint>

#include "bounds.h"
#include "ratio.h"

namespace fractions::detail {

enum class roundedkind { zero, finite, overflow };

struct nearestdouble {
    roundedkind kind = roundedkind::zero;
    bool negative = false;
    std::uint64_t bits = 0;  // the magnitude's encoding when finite
    bool operator==(const nearestdouble &o) const {
        return kind == o.kind && negative == o.negative && bits == o.bits;
    }
};

// a / b for a, b > 0.
nearestdouble nearestquotient(const bigint &a, const bigint &b, bool negative);
// 5^|fives| is formed: for an r whose fives are few (a few thousand).
nearestdouble nearest(const ratio &r);
nearestdouble nearest(const dyadic &x);

// The double itself: a zero keeps its sign; not for an overflow.
double todouble(const nearestdouble &d);

}  // namespace fractions::detail
