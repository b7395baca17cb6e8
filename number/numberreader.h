#pragma once
// The number a text spells, as the command line reads its NUMBER: a decimal
// (read exactly as a typed answer is), or an expression of numbers, cents
// (701.955c), steps of an equal division (7\12, 1\13<3>), + - * / ^,
// parentheses, sqrt cbrt exp ln log2 log10 and pi e phi. The value is the
// exact value of what is written, rounded once to the nearest double, ties
// to even, with the same bits on every target.
//
// A text that is one decimal with blanks around it (what a formatted
// extraction of a double takes whole) gives the double it always gave:
// -0 and a value that rounds to 0 (1e-400) keep that zero and its sign;
// only a value beyond the largest double is refused. Any other text is an
// expression of at most 4096 characters, read this way:
// - ^ is right-associative and binds above a sign: -2^2 is -4, 2^-1 is 0.5,
//   2^3^2 is 512.
// - A number directly followed by c is cents, 2^(x/1200); k\n is 2^(k/n),
//   k\n<p> and k\n<p/q> the same steps of the period p or p/q; k and n are
//   whole numbers, written without blanks. 1e5c is 10^5 cents.
// - A sign directly before cents or steps is their direction: -701.955c is
//   2^(-701.955/1200), -7\12 is 2^(-7/12); -(7\12) is the negative number.
//   A sign with a blank before cents or steps could mean either, and is
//   refused; after an operand, as in 1-7\12, a minus is a subtraction.
// - e alone is the constant, 1e5 and 2e-1 are numbers; a name right after a
//   number (2e, 2pi, 0x10) is refused rather than taken for a product.
// - log is refused (ln in some tools, log10 in others), and so are 0^0, a
//   negative number to a power that is not an exact whole number
//   ((-8)^(1/3); cbrt(-8) is -2), a value that rounds to 0 though it is not
//   0 (10^-400), and one beyond the largest double.
// - A rational part is exact while its numerator and denominator, their
//   factors 2 and 5 aside, have 8192 bits in all (1e-300000*1e300000 is 1);
//   a product with an exact 0 is 0 and a power to an exact 0 is 1 whatever
//   the other operand, once that has a value ((-2)^(0*pi) is 1, 0*sqrt(-1)
//   is refused). Every part, exact or not, lies within 2^±1048576.
// - A value that is exactly 0 gives +0; a value reached by irrational parts
//   that is exactly a midpoint between doubles, or exactly 0 (sqrt(2)^2-2),
//   cannot be told from one beside it, and is refused once 4096 bits do
//   not decide it; so is one with a part still bounded past 2^1048576 there.
#include <cstddef>
#include <string>
#include <string_view>

namespace fractions::detail {

// The longest text read as an expression.
constexpr std::size_t longestexpression = 4096;

struct numberread {
    bool accepted = false;
    double value = 0.0;
    std::size_t column = 0;  // 1-based, in characters, of the fault
    std::string reason;      // a short lower-case phrase, empty when accepted
};

numberread readnumber(std::string_view text);

// The message that reports a rejection, as the program's one line says it
// after its name ("fractions: "), without the newline:
//   number "TEXT": column C: REASON
// the text quoted as text/quoting.h quotes it (no control character reaches
// a terminal, and a long text is cut with an ellipsis).
std::string numbermessage(std::string_view text, const numberread &r);

}  // namespace fractions::detail
