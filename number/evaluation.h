#pragma once
// The value of an expression rounded once to the nearest double: exactly
// where every part is rational, otherwise by intervals at rising precision
// until both ends round alike.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bounds.h"
#include "expression.h"

namespace fractions::detail {

struct evaluated {
    bool accepted = false;
    double value = 0.0;
    std::size_t faultoffset = 0;
    std::string reason;
};

evaluated evaluate(const expression &x);

// The steps evaluate takes, for a caller that wants the bounds themselves:
// findexact finds the rational parts once, then each enclose bounds the
// whole at one precision, on one meter, until the caller has what it needs.
//
//   workmeter w{0, worklimit};
//   const exactparts exact = findexact(w, x);  // exact.fault: no value
//   for (bits = 128; ...; bits *= 2) enclosure e = enclose(w, x, exact, bits);

// The work one text may spend, in the units of workmeter: about a quarter
// of a second on one core of a 2020s machine (a unit is about 2.5 ns, one
// product of 64-bit words and its share of the rest).
constexpr std::uint64_t worklimit = 100000000;

struct exactpart {
    std::optional<ratio> value;   // none: not rational, or too large to keep
    const char *fault = nullptr;  // the part has no value
    // The value (or the fault) holds once the parts below it that are not
    // exact are bounded: 0*pi is 0, and 0*sqrt(-1) has no value.
    bool ifbounded = false;
};

struct exactparts {
    std::vector<exactpart> parts;  // one per node, in the expression's order
    const char *fault = nullptr;   // a part with no value, found exactly: final
    std::size_t faultoffset = 0;
};

exactparts findexact(workmeter &w, const expression &x);

// The whole bounded at `bits` bits (at least 64): an interval that holds its
// exact value (a point where that value is rational and fits), a fault (no
// precision gives a value: the text has none, or asked too much work), or,
// with neither, the first part no bound of this precision decides.
struct enclosure {
    std::optional<interval> bound;
    const char *fault = nullptr;
    const char *undecided = nullptr;
    std::size_t offset = 0;  // of the fault or of that part
};

enclosure enclose(workmeter &w, const expression &x, const exactparts &exact, std::int64_t bits);

}  // namespace fractions::detail
