#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "search/searchstate.h"
#include "text/quoting.h"

namespace fractions::detail {

// The three answers (the number, the set and the measure) and the rules they
// must meet, however they come: typed in the dialogue, given as arguments,
// read from a pipe, or passed to the library.

// In the order of the public question's (fractions.h).
enum class question { number, set, measure };

struct answerread {
    double value = 0.0;
    std::size_t used = 0;   // characters the number took, blanks before it included
    std::string rejection;  // empty when accepted, otherwise the one-line message
};

// Reads an answer from the front of text the way the dialogue reads one: a
// formatted extraction of a double, then the question's codes. A number that
// overflows a double fails the extraction, and so is rejected.
answerread readanswer(question q, const std::string &text);

// The same for an answer that is a text of its own: the number must use it
// up whole, blanks around it allowed.
answerread readwhole(question q, const std::string &text);

// An argument, as the command line and the library read one: the set as a
// typed answer, the measure too or by its name (linear, logarithmic or
// cents), the number in any of the forms of the number reader
// (number/numberreader.h), a decimal read as typed among them.
answerread readargument(question q, const std::string &text);

// A SET argument: a code of the dialogue, read as a typed answer is (a text
// that is a number as a whole is a code, or wrong as one, unless it is two
// distinct primes joined by a dot, as 3.5); or, as only an argument may be,
// a prime limit ("17-limit" or "17-smooth", the primes up to 17) or a
// subgroup, two or more distinct primes up to 31 joined by dots ("2.3.7").
struct setargument {
    std::optional<double> code;
    std::optional<numberset> named;
    std::string rejection;  // empty when one of the two is there
};
setargument readsetargument(const std::string &text);

// The same sets by their primes: the limit of a prime from 3 to 31, or a
// subgroup of two or more distinct primes up to 31; nothing, with the
// message the text of the same set would get, for any other.
std::optional<numberset> limitset(int prime, std::string &rejected);
std::optional<numberset> subgroupset(const std::vector<int> &primes, std::string &rejected);

// The message for a number that is not finite, as the command line words
// it for an answer that is no number (NaN) or is too large (an infinity).
std::string nonfinite(double number);

// The message for an answer whose text is wrong as a whole (an argument with
// more than a number in it), and for an input that ended before the answer.
std::string rejection(question q, const std::string &text);
std::string endofinput(question q);

}  // namespace fractions::detail
