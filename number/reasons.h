#pragma once
// The reasons a rejection gives, each a short lower-case phrase that the
// command line prints after the text and the column.
#include <string>
#include <string_view>

namespace fractions::detail {

namespace reasons {
constexpr char nonumber[] = "no number";
constexpr char toolong[] = "longer than 4096 characters";
constexpr char missingoperand[] = "missing operand";
constexpr char missingoperator[] = "missing operator";
constexpr char unbalanced[] = "unbalanced parenthesis";
constexpr char nestedtoodeeply[] = "nested too deeply (more than 100 levels)";
constexpr char log[] = "write ln, log2 or log10 for a logarithm";
constexpr char centsalone[] = "write c right after a number for cents, as in 701.955c";
constexpr char nameafternumber[] = "a name right after a number: write * between them";
constexpr char hexadecimal[] = "write the number in decimal: 0x is not read";
constexpr char twopoints[] = "a number with two decimal points";
constexpr char doublestar[] = "write ^ for a power";
constexpr char wholesteps[] = "steps of an equal division are counted in whole numbers";
constexpr char nosteps[] = "no equal division into 0 steps";
constexpr char missingdivision[] = "write the number of steps to the period after \\, as in 7\\12";
constexpr char missingcount[] = "write the count of steps right before \\, as in 7\\12";
constexpr char periodnumber[] = "a period needs a number, as in <3> or <3/2>";
constexpr char periodclose[] = "a period needs its closing >, as in 1\\13<3>";
constexpr char periodplace[] = "write the period right after the steps, as in 1\\13<3>";
constexpr char zeroperiod[] = "a period must be more than 0";
constexpr char blankcents[] =
    "a blank after the sign of cents: write -701.955c for an interval down, -(701.955c) for a negative number";
constexpr char blanksteps[] =
    "a blank after the sign of steps: write -7\\12 for steps down, -(7\\12) for a negative number";
constexpr char divisionbyzero[] = "division by zero";
constexpr char negativeroot[] = "the root of a negative number";
constexpr char logofzero[] = "the log of zero";
constexpr char logofnegative[] = "the log of a negative number";
constexpr char logofnotpositive[] = "the log of zero or of a negative number";
constexpr char zerotozero[] = "0^0 has no value";
constexpr char negativebase[] = "a negative number to a power that is not whole";
constexpr char toolarge[] = "beyond the largest double";
constexpr char toosmall[] = "too small: its double would be 0";
constexpr char parttoolarge[] = "a part beyond 2^1048576, too large to compute";
constexpr char parttoosmall[] = "a part below 2^-1048576, too small to compute";
constexpr char toomuchwork[] = "too much work to decide its double";
// The bounds could not decide within the precision allowed.
constexpr char undecidedhalfway[] =
    "its double is undecided within 4096 bits: the value may lie exactly halfway between two doubles";
constexpr char undecidedzero[] = "undecided within 4096 bits whether the value is 0 or too small for a double";
constexpr char undecideddivisor[] = "undecided within 4096 bits whether the divisor is 0";
constexpr char undecidedroot[] = "undecided within 4096 bits whether the root is of a negative number";
constexpr char undecidedlog[] = "undecided within 4096 bits whether the log is of a positive number";
constexpr char undecidedbase[] = "undecided within 4096 bits whether the base of the power is positive";
constexpr char undecidedzerobase[] = "undecided within 4096 bits whether the base of the power is 0";
constexpr char undecidedexponent[] = "undecided within 4096 bits whether the power of 0 is positive";
constexpr char undecidedlarge[] = "undecided within 4096 bits whether a part is beyond 2^1048576";
constexpr char undecidedsmall[] = "undecided within 4096 bits whether a part is below 2^-1048576";

std::string unknownname(std::string_view name);
std::string needsparentheses(std::string_view function);
// A character that is no part of the grammar, with a hint for the common
// ones pasted from typeset text (× ÷ − · and the decimal comma).
std::string unexpected(std::string_view text, std::size_t at);
}  // namespace reasons

// The 1-based column of a byte of text, counting characters of UTF-8.
std::size_t columnof(std::string_view text, std::size_t offset);

}  // namespace fractions::detail
