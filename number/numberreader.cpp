#include "numberreader.h"

#include <optional>

#include "decimaltext.h"
#include "evaluation.h"
#include "expression.h"
#include "nearest.h"
#include "reasons.h"
#include "text/quoting.h"

namespace fractions::detail {

namespace {

// Longer texts are rejected before they are parsed; a whole decimal of
// any length is still read.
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

std::string numbermessage(std::string_view text, const numberread &r) {
    return "number " + quotedtext(text) + ": column " + std::to_string(r.column) + ": " + r.reason;
}

}  // namespace fractions::detail
