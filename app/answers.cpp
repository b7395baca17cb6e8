#include "answers.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <sstream>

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

}  // namespace

namespace {

constexpr char ellipsis[] = "...";

struct character {
    std::size_t length;  // bytes; 0 where those at the place form no UTF-8 character
    std::uint32_t code;
};

// The UTF-8 character at text[at]: the shortest form of a code point up to
// U+10FFFF that is no surrogate.
character characterat(const std::string &text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return {1, lead};
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || text.size() - at < length) return {0, 0};
    std::uint32_t code = lead & (0x7Fu >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return {0, 0};
        code = code << 6 | (byte(i) & 0x3F);
    }
    const std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {0, 0};
    return {length, code};
}

// C0, DEL and C1: what a terminal may take for the start of a sequence.
bool iscontrol(std::uint32_t code) { return code < 0x20 || (code >= 0x7F && code <= 0x9F); }

std::string shown(const std::string &text, std::size_t longest, bool quoting) {
    std::string result;
    std::size_t characters = 0;
    for (std::size_t at = 0; at < text.size(); ++characters) {
        if (characters == longest) return result + ellipsis;
        const character c = characterat(text, at);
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
