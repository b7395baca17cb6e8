#pragma once
#include <cstddef>
#include <vector>

// Characters of a decimal field: the longest text, and every fixed word.
constexpr std::size_t fieldwidth = 19;

// The 19-character decimal field; position 19 is never written and stays 0.
extern char output[fieldwidth + 1];
// Scratch list for building the digits; emptied by every call, storage reused.
extern std::vector<char> digitlist;

// Writes x as plain decimal text (at most 16 significant digits, no exponent)
// into output, or a fixed word for values that cannot be shown that way.
void doubletodecimal(double x, bool nospaces);
