#include "numberreader.h"

#include <cstdio>
#include <optional>

#include "decimaltext.h"
#include "evaluation.h"
#include "expression.h"
#include "nearest.h"
#include "reasons.h"

namespace {

// Longer texts are rejected before they are parsed; a whole decimal of
// any length is still read.
constexpr std::size_t longestexpression = 4096;
// Significant digits that decide the rounding of any decimal (see below).
constexpr std::size_t decidingdigits = 800;
// A decimal of at least 10^310 overflows; one below 10^-325 rounds to 0.
constexpr std::int64_t largestdecade = 309;
constexpr std::int64_t leastdecade = -326;

numberread accepted(double value) { return {true, value, 0, {}}; }
numberread rejected(std::string_view text, std::size_t offset, std::string reason) {
    return {false, 0.0, columnof(text, offset), std::move(reason)};
}

// The decimal reading the tool has always had: blanks, an optional sign, a
// numeral, blanks, and nothing else, as a formatted extraction of a double
// reads it. Its double is that of strtod, correctly rounded: a value that
// rounds to 0 gives a zero of the sign written, and one beyond the largest
// double is rejected. Only the first 800 significant digits are used, and
// a last digit 1 stands for any nonzero digits after them: every double
// and every midpoint between two doubles has at most 770 significant
// digits (2^-1075 has 752, and m 2^-k, m < 2^54, at most 770), so none lies
// strictly between the cut value and the next 800-digit value, and the
// stand-in rounds as the whole does.
std::optional<numberread> readdecimal(std::string_view text) {
    std::size_t at = text.find_first_not_of(blanks);
    if (at == std::string_view::npos) return std::nullopt;
    const std::size_t start = at;
    const bool minus = text[at] == '-';
    if (text[at] == '-' || text[at] == '+') ++at;
    const auto n = scannumeral(text, at);
    if (!n || text.find_first_not_of(blanks, n->end) != std::string_view::npos) return std::nullopt;
    const decimalvalue v = valueof(*n, decidingdigits);
    const std::int64_t decade = v.exponent + v.digits - 1;  // 10^decade <= value
    if (v.mantissa == 0 || decade < leastdecade) return accepted(minus ? -0.0 : 0.0);
    if (decade > largestdecade) return rejected(text, start, reasons::toolarge);
    bigint a = v.mantissa, b = 1;
    (v.exponent >= 0 ? a : b) *= pow(bigint(10), static_cast<unsigned>(v.exponent >= 0 ? v.exponent : -v.exponent));
    const nearestdouble d = nearestquotient(a, b, minus);
    if (d.kind == roundedkind::overflow) return rejected(text, start, reasons::toolarge);
    return accepted(d.kind == roundedkind::zero ? (minus ? -0.0 : 0.0) : todouble(d));
}

bool isblankonly(std::string_view text) { return text.find_first_not_of(blanks) == std::string_view::npos; }

// The bytes of one character of valid UTF-8 at text[at] that is not a C1
// control (U+0080 to U+009F), or 0.
std::size_t printablesequence(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length == 0 || lead > 0xF4 || at + length > text.size()) return 0;
    std::uint32_t code = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80) return 0;
        code = code << 6 | (next & 0x3F);
    }
    const std::uint32_t least[] = {0, 0, 0xA0, 0x800, 0x10000};
    if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

// One shown piece of the text: a character, or an escape.
std::string piece(std::string_view text, std::size_t at, std::size_t &length) {
    const auto byte = static_cast<unsigned char>(text[at]);
    length = 1;
    if (byte >= 0x20 && byte < 0x7F) {
        if (byte == '"' || byte == '\\') return std::string("\\") + text[at];
        return std::string(1, text[at]);
    }
    if (byte >= 0x80) {
        if (const std::size_t n = printablesequence(text, at)) {
            length = n;
            return std::string(text.substr(at, n));
        }
    }
    char escape[5];
    std::snprintf(escape, sizeof escape, "\\x%02X", byte);
    return escape;
}

std::size_t characters(const std::string &s) { return columnof(s, s.size()) - 1; }

}  // namespace

numberread readnumber(std::string_view text) {
    if (auto decimal = readdecimal(text)) return *decimal;
    if (isblankonly(text)) return rejected(text, 0, reasons::nonumber);
    if (text.size() > longestexpression) return rejected(text, longestexpression, reasons::toolong);
    const parsedexpression parsed = parseexpression(text);
    if (!parsed.reason.empty()) return rejected(text, parsed.faultoffset, parsed.reason);
    const evaluated e = evaluate(parsed.expr);
    if (!e.accepted) return rejected(text, e.faultoffset, e.reason);
    return accepted(e.value);
}

std::string quotednumber(std::string_view text) {
    constexpr char ellipsis[] = "...";
    std::string shown;
    std::size_t shownlength = 0, at = 0;
    // The longest prefix that leaves room for the ellipsis, kept in case
    // the whole does not fit.
    std::string prefix;
    while (at < text.size()) {
        std::size_t length = 0;
        const std::string p = piece(text, at, length);
        const std::size_t count = characters(p);
        if (shownlength + count > maxquoted) return "\"" + prefix + ellipsis + "\"";
        shown += p;
        shownlength += count;
        if (shownlength <= maxquoted - 3) prefix = shown;
        at += length;
    }
    return "\"" + shown + "\"";
}

std::string numbermessage(std::string_view text, const numberread &r) {
    return "number " + quotednumber(text) + ": column " + std::to_string(r.column) + ": " + r.reason;
}
