/*
 * Reads a decimal numeral in place and turns it into an integer mantissa and a power of ten.
 * scannumeral only finds where the integer digits, fraction digits and exponent lie, leaving them
 * as views into the text. valueof joins those digits, drops leading zeros and, when it keeps fewer
 * digits than there are, replaces the cut ones by a last digit 1 if any of them is nonzero.
 */
#include "decimaltext.h"

#include <string>

namespace fractions::detail {

namespace {

// Once the exponent reaches this, further digits are stepped over but not accumulated, so it stays
// below 10^16 + 9 and cannot overflow.
constexpr std::int64_t exponentcap = 1000000000000000;  // 10^15

bool isdigit(char c) { return c >= '0' && c <= '9'; }

std::size_t digitsfrom(std::string_view text, std::size_t at) {
    while (at < text.size() && isdigit(text[at])) ++at;
    return at;
}

}  // namespace

std::optional<numeral> scannumeral(std::string_view text, std::size_t at) {
    numeral n;
    const std::size_t integerend = digitsfrom(text, at);
    n.integer = text.substr(at, integerend - at);
    std::size_t end = integerend;
    if (end < text.size() && text[end] == '.') {
        n.point = true;
        const std::size_t fractionend = digitsfrom(text, end + 1);
        n.fraction = text.substr(end + 1, fractionend - end - 1);
        end = fractionend;
    }
    if (n.integer.empty() && n.fraction.empty()) return std::nullopt;
    if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
        std::size_t digits = end + 1;
        // The sign is noted before it is stepped over; with no digits after it, the e and the sign
        // are left out of the numeral.
        const bool minus = digits < text.size() && text[digits] == '-';
        if (digits < text.size() && (text[digits] == '+' || text[digits] == '-')) ++digits;
        if (digits < text.size() && isdigit(text[digits])) {
            n.hasexponent = true;
            end = digitsfrom(text, digits);
            for (std::size_t i = digits; i < end && n.exponent < exponentcap; ++i) {
                n.exponent = n.exponent * 10 + (text[i] - '0');
            }
            if (minus) n.exponent = -n.exponent;
        }
    }
    n.end = end;
    return n;
}

decimalvalue valueof(const numeral &n, std::size_t keptdigits) {
    std::string digits;
    digits.reserve(n.integer.size() + n.fraction.size());
    digits.append(n.integer).append(n.fraction);
    const std::size_t first = digits.find_first_not_of('0');
    // All digits zero gives mantissa 0, exponent 0, digits 0, whatever exponent was written.
    if (first == std::string::npos) return {};
    decimalvalue v;
    // digits × 10^(exponent - fraction digits), leading zeros dropped.
    v.exponent = n.exponent - static_cast<std::int64_t>(n.fraction.size());
    std::string_view significant = std::string_view(digits).substr(first);
    if (significant.size() > keptdigits) {
        // For example 123.456 with keptdigits 4: the digits 123456 sit at exponent -3, the cut 56
        // is nonzero, and the result is 12341 × 10^-2, strictly between 123.4 and 123.5.
        const bool rest = significant.find_first_not_of('0', keptdigits) != std::string_view::npos;
        v.exponent += static_cast<std::int64_t>(significant.size() - keptdigits);
        significant = significant.substr(0, keptdigits);
        if (rest) {
            v.mantissa = fromdigits(significant) * 10 + 1;
            v.exponent -= 1;
            v.digits = static_cast<std::int64_t>(keptdigits) + 1;
            return v;
        }
    }
    v.mantissa = fromdigits(significant);
    v.digits = static_cast<std::int64_t>(significant.size());
    return v;
}

}  // namespace fractions::detail
