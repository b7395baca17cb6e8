#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace fractions::detail {

// Characters of a decimal field: the longest text, and every fixed word.
constexpr std::size_t fieldwidth = 19;

// A field as the table keeps it: the text from position 0, then either a
// zero character or blanks up to position 18; position 19 is always 0, so
// the field always reads as a terminated string.
using decimalfield = std::array<char, fieldwidth + 1>;

// Writes the 19-character field of x into out: x as plain decimal text (at
// most 16 significant digits, no exponent) filled up with blanks, or a fixed
// word of 19 characters, blanks included, for a value that cannot be shown
// that way. Returns the length of the text before the filling blanks (19 for
// a fixed word).
std::size_t writedecimal(double x, char *out);

// The same field without the blanks it is filled up with, a fixed word's own
// included; returns its length. out holds 19 characters.
std::size_t writetrimmeddecimal(double x, char *out);

// Writes the decimal digits of v into out; returns how many, at most 20.
std::size_t writeinteger(std::uint64_t v, char *out);

// The field of x: with nospaces false the text is filled up with blanks to
// 19 characters, with nospaces true it is followed by a zero character.
decimalfield doubletodecimal(double x, bool nospaces);

}  // namespace fractions::detail
