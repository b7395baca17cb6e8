#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "searchstate.h"
#include "text/decimalfield.h"

namespace fractions::detail {

// The row of number1/number2, recorded at `step`, against the measure's
// target: its value and signed error computed as the table shows them.
resultrow makerow(const errormeasure &m, double number1, double number2, std::uint64_t step);

// The largest error the walk measures (quotienterror) of a fraction whose
// row then has an error at most `within` in size (finite, from 0 up): a
// fraction's row is within it exactly when the walk's error is at most this.
double walkerrorwithin(const errormeasure &m, double within);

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

// The two signs a fraction's text holds, in the table's code page 437
// (0xF6 and 0xEC, one byte a character) or in UTF-8.
struct fractionsigns {
    std::string_view division;
    std::string_view infinity;
};
constexpr fractionsigns codepage437signs{"\xF6", "\xEC"};
constexpr fractionsigns utf8signs{"\xC3\xB7", "\xE2\x88\x9E"};

// Writes the fraction's text into out without padding; returns its length,
// at most 34 characters (in code page 437, as many bytes; in UTF-8 at most
// 35 bytes, the longest parts being digits).
std::size_t writefraction(double number1, double number2, char *out,
                          const fractionsigns &signs = codepage437signs);
// The same texts filled up with blanks to their widths.
fractiontext makefractiontext(double number1, double number2);
fieldtext makefieldtext(double x);

}  // namespace fractions::detail
