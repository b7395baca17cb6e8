#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "searchstate.h"
#include "text/decimalfield.h"

namespace fractions::detail {

// The row of number1/number2, recorded at `step`, against the measure's
// target: its value and signed error computed as the table shows them.
resultrow makerow(const errormeasure &m, double number1, double number2, std::uint64_t step);

// Appends the row of the current fraction, whose extended quotient and
// signed difference from the target (as quotienterror leaves it) the step has
// made already.
void appendrow(searchstate &s, extended q, extended difference);

// The texts of a row, made from its numbers alone, in code page 437: the
// fraction (numerator, the division sign, denominator; the infinity sign for
// a part beyond 2^53) and the 19-character fields of its value and error.
constexpr std::size_t fractionwidth = 34;
using fractiontext = std::array<char, fractionwidth>;
using fieldtext = std::array<char, fieldwidth>;

// Writes the fraction's text into out without padding; returns its length,
// at most 34.
std::size_t writefraction(double number1, double number2, char *out);
// The same texts filled up with blanks to their widths.
fractiontext makefractiontext(double number1, double number2);
fieldtext makefieldtext(double x);

}  // namespace fractions::detail
