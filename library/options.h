#pragma once
#include <fractions/fractions.h>

#include <string>

namespace fractions::detail {

// Throws an optionerror for an option set out of its range, as the command
// line would refuse its text: rows or maxdenominator 0, a within that is
// negative or not finite.
void checkoptions(const options &o);

// The shortest text that reads back as x, for a message.
std::string shortest(double x);

// No option ends the search: only its own end does.
bool unbounded(const options &o);

}  // namespace fractions::detail
