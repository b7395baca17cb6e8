#pragma once
// The value of an expression rounded once to the nearest double: exactly
// where every part is rational, otherwise by intervals at rising precision
// until both ends round alike.
#include <cstddef>
#include <string>

#include "expression.h"

namespace fractions::detail {

struct evaluated {
    bool accepted = false;
    double value = 0.0;
    std::size_t faultoffset = 0;
    std::string reason;
};

evaluated evaluate(const expression &x);

}  // namespace fractions::detail
