#include "arguments.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <sstream>

#include "number/numberreader.h"
#include "search/numbersets.h"
#include "text/reading.h"
#include "text/quoting.h"

namespace fractions::detail {

namespace {

struct rule {
    const char *name;
    const char *allowed;
};

const rule rules[] = {
    {"number", "a decimal number"},
    {"set", "1 to 6"},
    {"measure", "0 (linear) or 1 (logarithmic)"},
};
constexpr char toolarge[] = "at most 1.7976931348623157e308 in size";

const rule &ruleof(question q) { return rules[static_cast<int>(q)]; }

std::string message(question q, const char *allowed, const std::string &what) {
    return std::string(ruleof(q).name) + " must be " + allowed + ", " + what;
}

bool meetsrule(question q, double value) {
    switch (q) {
    case question::set: return setofcode(value).has_value();
    case question::measure: return measureofcode(value).has_value();
    case question::number: break;
    }
    return true;
}

}  // namespace

answerread readanswer(question q, const std::string &text) {
    std::istringstream input(text);
    answerread a;
    input >> a.value;
    if (input.fail()) {
        // A failed extraction stores the largest double of the sign when the
        // number overflows, and 0 when there is none.
        const bool overflow = std::fabs(a.value) == DBL_MAX;
        a.rejection = message(q, q == question::number && overflow ? toolarge : ruleof(q).allowed,
                              "not " + quotedtext(text));
        return a;
    }
    // At the end of the text the position reads as unknown: all was used.
    a.used = input.eof() ? text.size() : static_cast<std::size_t>(input.tellg());
    if (!meetsrule(q, a.value)) a.rejection = rejection(q, text);
    return a;
}

answerread readwhole(question q, const std::string &text) {
    answerread a = readanswer(q, text);
    if (a.rejection.empty() && text.find_first_not_of(blanks, a.used) != std::string::npos)
        a.rejection = rejection(q, text);
    return a;
}

answerread readargument(question q, const std::string &text) {
    if (q != question::number) return readwhole(q, text);
    const numberread r = readnumber(text);
    answerread a;
    if (r.accepted) {
        a.value = r.value;
        a.used = text.size();
    } else {
        a.rejection = numbermessage(text, r);
    }
    return a;
}

namespace {

constexpr char limitsuffix[] = "-limit";
constexpr char limitrule[] = "a prime limit from 3-limit to 31-limit";
constexpr char subgrouprule[] = "two or more distinct primes up to 31 joined by dots, such as 2.3.7";

bool alldigits(const std::string &text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

std::string namedrejection(const char *rule, const std::string &text, const std::string &why) {
    return message(question::set, rule, "not " + quotedtext(text) + ": " + why);
}

// Where a number names a prime of a set, the place of that prime; or why not.
struct primeread {
    std::size_t place = 0;
    std::string why;
};

primeread readprime(const std::string &digits) {
    if (digits.empty()) return {0, "a prime is missing"};
    const std::size_t start = std::min(digits.find_first_not_of('0'), digits.size() - 1);
    const std::string number = digits.substr(start);
    for (std::size_t k = 0; k < primecount; ++k)
        if (number == std::to_string(setprimes[k])) return {k, ""};
    const bool small = number.size() <= 2 && std::stoi(number) < 31;
    return {0, number + (small ? " is not a prime" : " is above 31")};
}

std::optional<numberset> readlimit(const std::string &digits, std::string &rejected, const std::string &text) {
    const primeread p = readprime(digits);
    std::string why = p.why;
    if (why.empty() && p.place == 0) why = "a set has two primes or more";
    if (!why.empty()) {
        rejected = namedrejection(limitrule, text, why);
        return std::nullopt;
    }
    return smoothupto(setprimes[p.place]);
}

std::optional<numberset> readsubgroup(const std::string &dotted, std::string &rejected, const std::string &text) {
    auto set = numberset::allintegers;
    for (std::size_t from = 0;;) {
        const std::size_t dot = std::min(dotted.find('.', from), dotted.size());
        const primeread p = readprime(dotted.substr(from, dot - from));
        std::string why = p.why;
        if (why.empty() && withprime(set, p.place) == set)
            why = std::to_string(setprimes[p.place]) + " is given twice";
        if (!why.empty()) {
            rejected = namedrejection(subgrouprule, text, why);
            return std::nullopt;
        }
        set = withprime(set, p.place);
        if (dot == dotted.size()) return set;
        from = dot + 1;
    }
}

}  // namespace

setargument readsetargument(const std::string &text) {
    // A number as a whole is a code, even one that no subgroup could be read
    // from otherwise (2.5).
    const answerread n = readwhole(question::number, text);
    const bool number = n.rejection.empty();
    setargument read;
    if (number && setofcode(n.value)) {
        read.code = n.value;
        return read;
    }
    const std::size_t first = text.find_first_not_of(blanks);
    const std::string word =
        first == std::string::npos ? "" : text.substr(first, text.find_last_not_of(blanks) + 1 - first);
    const std::size_t suffix = word.size() > sizeof limitsuffix - 1 ? word.size() - (sizeof limitsuffix - 1) : 0;
    if (!number && suffix > 0 && word.compare(suffix, std::string::npos, limitsuffix) == 0 &&
        alldigits(word.substr(0, suffix))) {
        read.named = readlimit(word.substr(0, suffix), read.rejection, text);
    } else if (!number && word.find('.') != std::string::npos &&
               word.find_first_not_of("0123456789.") == std::string::npos) {
        read.named = readsubgroup(word, read.rejection, text);
    } else {
        read.rejection = rejection(question::set, text);
    }
    return read;
}

std::string rejection(question q, const std::string &text) {
    return message(q, ruleof(q).allowed, "not " + quotedtext(text));
}

std::string endofinput(question q) { return message(q, ruleof(q).allowed, "but the input ended"); }

}  // namespace fractions::detail
