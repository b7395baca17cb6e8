#include "arguments.h"

#include <cfloat>
#include <cmath>
#include <sstream>

#include "number/numberreader.h"
#include "search/numbersets.h"
#include "text/quoting.h"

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
constexpr char whitespace[] = " \t\n\v\f\r";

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
    if (a.rejection.empty() && text.find_first_not_of(whitespace, a.used) != std::string::npos)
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

std::string rejection(question q, const std::string &text) {
    return message(q, ruleof(q).allowed, "not " + quotedtext(text));
}

std::string endofinput(question q) { return message(q, ruleof(q).allowed, "but the input ended"); }
