#include "answers.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <sstream>

#include "console/cp437.h"
#include "search/numbersets.h"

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
    return std::string("fractions: ") + ruleof(q).name + " must be " + allowed + ", " + what;
}

bool meetsrule(question q, double value) {
    switch (q) {
    case question::set: return issetcode(value);
    case question::measure: return ismeasurecode(value);
    case question::number: break;
    }
    return true;
}

constexpr char ellipsis[] = "...";

// C0, DEL and C1: what a terminal may take for the start of a sequence.
bool iscontrol(std::uint32_t code) { return code < 0x20 || (code >= 0x7F && code <= 0x9F); }

std::string shown(const std::string &text, std::size_t longest, bool quoting) {
    std::string result;
    std::size_t characters = 0;
    for (std::size_t at = 0; at < text.size(); ++characters) {
        if (characters == longest) return result + ellipsis;
        const utf8character c = readutf8(text.data() + at, text.size() - at);
        const std::size_t length = std::max<std::size_t>(c.length, 1);
        if (c.length == 0 || iscontrol(c.code)) {
            for (std::size_t i = 0; i < length; ++i) {
                char escape[5];
                std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned char>(text[at + i]));
                result += escape;
            }
        } else {
            if (quoting && (c.code == '"' || c.code == '\\')) result += '\\';
            result.append(text, at, length);
        }
        at += length;
    }
    return result;
}

}  // namespace

std::string showntext(const std::string &text, std::size_t longest) { return shown(text, longest, false); }

std::string quotedtext(const std::string &text) { return '"' + shown(text, longestquoted, true) + '"'; }

bool issetcode(double code) { return code == 1 || smoothindex(code) >= 0; }

bool ismeasurecode(double code) { return code == 0 || code == 1; }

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

std::string rejection(question q, const std::string &text) {
    return message(q, ruleof(q).allowed, "not " + quotedtext(text));
}

std::string endofinput(question q) { return message(q, ruleof(q).allowed, "but the input ended"); }
