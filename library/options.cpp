#include "library/options.h"

#include <charconv>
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

// A whole number from 1 up, written in digits alone.
std::uint64_t readcount(const optionrule &rule, std::string_view text) {
    std::uint64_t value = 0;
    if (!readwhole(text, value) || value == 0) refuse(rule, quotedtext(text));
    return value;
}

}  // namespace

std::string shortest(double x) {
    char text[32];
    const std::to_chars_result r = std::to_chars(text, text + sizeof text, x);
    return std::string(text, r.ptr);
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
