/*
 * Reads the three answers (number, set and measure) from text and checks them, wording every
 * failure as one line of the form "<name> must be <allowed>, <what>". readanswer takes a double
 * from the front of the text by stream extraction and then checks the question's codes. readwhole
 * adds that only blanks may follow, and readargument picks the route for each question. Set
 * arguments are tried first as codes, then as a prime limit or a dotted subgroup that is built
 * prime by prime with withprime. limitset and subgroupset rebuild the text of the same set so that
 * their messages match those of typed text.
 */
#include "arguments.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <iterator>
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

// ruleof indexes this table by the enum's value, so its rows must stay in the order number, set,
// measure.
const rule rules[] = {
    {"number", "a decimal number"},
    {"set", "1 to 6"},
    {"measure", "0 (linear) or 1 (logarithmic)"},
};
constexpr char toolarge[] = "at most 1.7976931348623157e308 in size";

// An argument may name the measure, as its rule does, or by its unit; a
// typed answer gives its code.
struct measurename {
    const char *name;
    double code;
};
// The words are matched exactly once blanks are trimmed, so "Linear" falls through to readwhole.
// "cents" gives the same code as "logarithmic".
constexpr measurename measurenames[] = {{"linear", 0}, {"logarithmic", 1}, {"cents", 1}};

const rule &ruleof(question q) { return rules[static_cast<int>(q)]; }

std::string message(question q, const char *allowed, const std::string &what) {
    return std::string(ruleof(q).name) + " must be " + allowed + ", " + what;
}

// Any extracted double meets the number's rule; a set or a measure passes only where its code
// lookup finds one.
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
        // Only the number question words overflow as too large; an overflowing set or measure gets
        // its usual allowed text.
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
    // For "3 " the extraction stops at the blank with used 1, and only blanks remain, so it is
    // accepted. For " 3 x", used is 2 and the "x" makes it rejected.
    if (a.rejection.empty() && text.find_first_not_of(blanks, a.used) != std::string::npos)
        a.rejection = rejection(q, text);
    return a;
}

namespace {

std::string trimmed(const std::string &text) {
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return "";
    // Once a first non-blank exists, a last one does too. For "  7 ", first is 2 and the last is
    // 2, giving length 1.
    return text.substr(first, text.find_last_not_of(blanks) + 1 - first);
}

answerread readmeasureargument(const std::string &text) {
    const std::string word = trimmed(text);
    for (const measurename &m : measurenames)
        if (word == m.name) return {m.code, text.size(), ""};
    return readwhole(question::measure, text);
}

}  // namespace

answerread readargument(question q, const std::string &text) {
    if (q == question::measure) return readmeasureargument(text);
    if (q != question::number) return readwhole(q, text);
    const numberread r = readnumber(text);
    answerread a;
    // An accepted number from the number reader takes the whole text, so used is set to the text's
    // size.
    if (r.accepted) {
        a.value = r.value;
        a.used = text.size();
    } else {
        a.rejection = numbermessage(text, r);
    }
    return a;
}

namespace {

// A prime limit is written p-limit, or p-smooth as the status line names it.
constexpr const char *limitsuffixes[] = {"-limit", "-smooth"};
constexpr const char *limitrules[] = {"a prime limit from 3-limit to 31-limit",
                                      "a prime limit from 3-smooth to 31-smooth"};
constexpr char subgrouprule[] = "two or more distinct primes up to 31 joined by dots, such as 2.3.7";
constexpr char fewprimes[] = "a set has two primes or more";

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
    // Leading zeros are dropped but one character is always kept: "007" becomes "7" and "000"
    // becomes "0". The empty case has already returned, so size() - 1 cannot wrap.
    const std::size_t start = std::min(digits.find_first_not_of('0'), digits.size() - 1);
    const std::string number = digits.substr(start);
    for (std::size_t k = 0; k < primecount; ++k)
        if (number == std::to_string(setprimes[k])) return {k, ""};
    // Every caller passes digits alone, and the size check keeps stoi in range. "9" gives "9 is
    // not a prime", "37" gives "37 is above 31", and "0" gives "0 is not a prime".
    const bool small = number.size() <= 2 && std::stoi(number) < 31;
    return {0, number + (small ? " is not a prime" : " is above 31")};
}

std::optional<numberset> readlimit(const std::string &digits, std::string &rejected, const std::string &text,
                                   const char *rule) {
    const primeread p = readprime(digits);
    std::string why = p.why;
    // The first entry of setprimes would make a limit of a single prime, so it is rejected for
    // having too few primes.
    if (why.empty() && p.place == 0) why = fewprimes;
    if (!why.empty()) {
        rejected = namedrejection(rule, text, why);
        return std::nullopt;
    }
    return smoothupto(setprimes[p.place]);
}

std::optional<numberset> readsubgroup(const std::string &dotted, std::string &rejected, const std::string &text) {
    auto set = numberset::allintegers;
    for (std::size_t from = 0;;) {
        // The last piece has no dot, so find gives npos, which is clamped to the size. Empty
        // pieces, as in "2..3" or "2.3.", give "a prime is missing".
        const std::size_t dot = std::min(dotted.find('.', from), dotted.size());
        const primeread p = readprime(dotted.substr(from, dot - from));
        std::string why = p.why;
        // Adding a prime the set already holds leaves it unchanged. That is how "2.3.2" is caught
        // as "2 is given twice".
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

// The digits before a limit's suffix, and the rule it is read by; nothing
// where the word is no limit.
struct limitword {
    std::string digits;
    const char *rule = nullptr;
};

limitword limitof(const std::string &word) {
    for (std::size_t k = 0; k < std::size(limitsuffixes); ++k) {
        const std::string suffix = limitsuffixes[k];
        // The word must be longer than the suffix, so "-limit" alone is no limit. "17-smooth"
        // gives the digits "17" with the smooth rule.
        if (word.size() > suffix.size() && word.compare(word.size() - suffix.size(), suffix.size(), suffix) == 0 &&
            alldigits(word.substr(0, word.size() - suffix.size())))
            return {word.substr(0, word.size() - suffix.size()), limitrules[k]};
    }
    return {};
}

bool isdotted(const std::string &word) {
    return word.find('.') != std::string::npos && word.find_first_not_of("0123456789.") == std::string::npos;
}

// Two distinct primes joined by one dot (3.5): a number, but no code.
bool isprimepair(const std::string &word) {
    const std::size_t dot = word.find('.');
    // A pair has exactly one dot; "2.3.7" is not a number at all, so it never needs this test.
    if (dot == std::string::npos || word.find('.', dot + 1) != std::string::npos) return false;
    const primeread a = readprime(word.substr(0, dot)), b = readprime(word.substr(dot + 1));
    return a.why.empty() && b.why.empty() && a.place != b.place;
}

}  // namespace

setargument readsetargument(const std::string &text) {
    // A number as a whole is a code, and wrong as a code unless it is two
    // primes joined by a dot: no text that is a code means a subgroup.
    const answerread n = readwhole(question::number, text);
    const bool number = n.rejection.empty();
    setargument read;
    if (number && setofcode(n.value)) {
        read.code = n.value;
        return read;
    }
    const std::string word = trimmed(text);
    const limitword limit = limitof(word);
    if (!number && limit.rule) {
        read.named = readlimit(limit.digits, read.rejection, text, limit.rule);
    } else if (isdotted(word) && (!number || isprimepair(word))) {
        read.named = readsubgroup(word, read.rejection, text);
    } else {
        read.rejection = rejection(question::set, text);
    }
    return read;
}

std::optional<numberset> limitset(int prime, std::string &rejected) {
    const std::string digits = std::to_string(prime);
    const std::string text = digits + limitsuffixes[0];
    // A negative prime is caught here so that its message is "not a prime" however many digits it
    // has. Otherwise readprime would call "-37" above 31.
    if (prime < 0) {
        rejected = namedrejection(limitrules[0], text, digits + " is not a prime");
        return std::nullopt;
    }
    return readlimit(digits, rejected, text, limitrules[0]);
}

std::optional<numberset> subgroupset(const std::vector<int> &primes, std::string &rejected) {
    std::string text;
    // The primes are joined into dotted text, so {2,3,7} becomes "2.3.7" and the messages quote
    // the same text an argument would have.
    for (const int p : primes) text += (text.empty() ? "" : ".") + std::to_string(p);
    if (primes.size() < 2) {
        rejected = namedrejection(subgrouprule, text, fewprimes);
        return std::nullopt;
    }
    for (const int p : primes)
        if (p < 0) {
            rejected = namedrejection(subgrouprule, text, std::to_string(p) + " is not a prime");
            return std::nullopt;
        }
    // The built text serves both as the text to parse and as the text the messages quote.
    return readsubgroup(text, rejected, text);
}

namespace {

std::string numbertext(double x) {
    // This is called only for non-finite values, so anything that is not NaN is an infinity, and
    // the sign picks "-inf" or "inf".
    if (std::isnan(x)) return "nan";
    return x < 0 ? "-inf" : "inf";
}

}  // namespace

std::string nonfinite(double number) {
    // NaN gets the number's usual rule, while an infinity gets the size limit, matching an
    // overflowing typed number.
    return message(question::number, std::isnan(number) ? ruleof(question::number).allowed : toolarge,
                   "not " + numbertext(number));
}

std::string rejection(question q, const std::string &text) {
    return message(q, ruleof(q).allowed, "not " + quotedtext(text));
}

// The rule is worded the same way as a rejection, with the end of input in place of the quoted
// text.
std::string endofinput(question q) { return message(q, ruleof(q).allowed, "but the input ended"); }

}  // namespace fractions::detail
