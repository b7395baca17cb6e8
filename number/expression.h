#pragma once
// The expression a text spells, as a list of nodes in postfix order (each
// node after its operands, the whole last), so that it is evaluated by one
// loop without recursion, however long.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bigint.h"

namespace fractions::detail {

enum class operation {
    literal, pi, e, phi,
    negate, add, subtract, multiply, divide, power,
    sqrt, cbrt, exp, ln, log2, log10,
};

// (-1 if negative) × mantissa × 10^exponent / divisor: a decimal, a cents
// value over 1200, a count of steps over its division, or a period p/q.
struct literalvalue {
    bool negative = false;
    bigint mantissa = 0;
    std::int64_t exponent = 0;
    bigint divisor = 1;
};

struct node {
    operation op = operation::literal;
    int left = -1, right = -1;  // operands, -1 where there is none
    std::size_t offset = 0;     // of the operator, name or number in the text
    int literal = -1;           // index into the literals
    bool whole = false;         // the value of the whole text, up to signs
};

struct expression {
    std::vector<node> nodes;
    std::vector<literalvalue> literals;
};

struct parsedexpression {
    expression expr;
    std::size_t faultoffset = 0;
    std::string reason;  // empty when the text was read
};

// Reads the whole text; blanks may stand between any two tokens.
parsedexpression parseexpression(std::string_view text);

}  // namespace fractions::detail
