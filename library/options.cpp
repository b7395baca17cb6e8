#include "library/options.h"

#include <cstdio>
#include <cstdlib>
#include <cmath>

#include "library/arguments.h"
#include "text/quoting.h"
#include "text/reading.h"

namespace fractions {

optionerror::optionerror(std::string option, std::string rest)
    : std::invalid_argument(option + ' ' + rest), name(std::move(option)), text(std::move(rest)) {}

namespace detail {

namespace {

// Each option by its name on the command line, and what its value must be.
struct optionrule {
    const char *name;
    const char *allowed;
};
constexpr optionrule rowsrule{"rows", "a whole number from 1 up, or all"};
constexpr optionrule maxdenominatorrule{"max-denominator", "a whole number from 1 up"};
constexpr optionrule withinrule{"within", "a number from 0 up"};
constexpr char allrows[] = "all";

[[noreturn]] void refuse(const optionrule &rule, const std::string &what) {
    throw optionerror(rule.name, std::string("must be ") + rule.allowed + ", not " + what);
}

// 2^64, above every count a bound holds.
constexpr double beyondcounts = 18446744073709551616.0;

// A count or a bound: a whole number from 1 up, in digits, or in a form of
// the number reader whose exact value is whole (1e6, 10^6). One from 2^64 up
// is taken as the largest count: no search has that many rows, nor a
// denominator that large.
bool readcount(const std::string &text, std::uint64_t &count) {
    if (readwhole(std::string_view(text), count)) return count > 0;
    const answerread a = readargument(question::number, text);
    if (!a.rejection.empty() || !(a.value >= 1) || std::floor(a.value) != a.value) return false;
    if (a.value >= beyondcounts) {
        count = UINT64_MAX;
        return true;
    }
    count = static_cast<std::uint64_t>(a.value);
    // Its double may be the rounding of a value that is not whole (1e6+1e-12):
    // the difference, read exactly, must be 0. The reader refuses it only
    // where it cannot tell it from 0 (an exact cancellation of irrational
    // parts) or it is too small for a double: whole, as far as a count goes.
    const answerread difference = readargument(question::number, "(" + text + ")-" + std::to_string(count));
    return !difference.rejection.empty() || difference.value == 0;
}

std::uint64_t readcount(const optionrule &rule, std::string_view text) {
    std::uint64_t value = 0;
    if (!readcount(std::string(text), value)) refuse(rule, quotedtext(text));
    return value;
}

}  // namespace

// The fewest significant digits that read back as x (not every C++ library
// writes a double with std::to_chars).
std::string shortest(double x) {
    char text[32];
    for (int digits = 1;; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, x);
        if (digits == 17 || std::strtod(text, nullptr) == x || std::isnan(x)) return text;
    }
}

void checkoptions(const options &o) {
    if (o.rows && *o.rows == 0) refuse(rowsrule, "0");
    if (o.maxdenominator && *o.maxdenominator == 0) refuse(maxdenominatorrule, "0");
    if (o.within && !(std::isfinite(*o.within) && *o.within >= 0)) refuse(withinrule, shortest(*o.within));
}

bool unbounded(const options &o) { return !o.rows && !o.maxdenominator && !o.within; }

}  // namespace detail

void options::read(std::string_view option, std::string_view value) {
    using namespace detail;
    if (option == rowsrule.name) {
        if (value == allrows) rows.reset();
        else rows = readcount(rowsrule, value);
    } else if (option == maxdenominatorrule.name) {
        maxdenominator = readcount(maxdenominatorrule, value);
    } else if (option == withinrule.name) {
        // Read as the answers are: a decimal, from 0 up.
        const answerread a = readwhole(detail::question::number, std::string(value));
        if (!a.rejection.empty() || !(a.value >= 0)) refuse(withinrule, quotedtext(value));
        within = a.value;
    } else {
        throw optionerror(std::string(option), "is no option of a search");
    }
}

}  // namespace fractions
