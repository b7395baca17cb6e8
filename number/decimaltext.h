#pragma once
// Decimal numerals: digits with at most one point and at least one digit,
// then perhaps an exponent (e or E, an optional sign, digits), the form a
// formatted extraction of a double reads. Shared by the whole-decimal
// reading and by the numbers within expressions.
#include <cstdint>
#include <optional>
#include <string_view>

#include "bigint.h"
#include "text/reading.h"

namespace fractions::detail {

struct numeral {
    std::size_t end = 0;  // the position after it
    std::string_view integer, fraction;
    std::int64_t exponent = 0;  // as written, held at ±10^15 beyond that
    bool point = false, hasexponent = false;
    bool wholenumber() const { return !point && !hasexponent; }
};

// The numeral that starts at text[at], if one does. An e not followed by
// digits (after an optional sign) is no part of it.
std::optional<numeral> scannumeral(std::string_view text, std::size_t at);

// Its value mantissa × 10^exponent: exact, or from its first keptdigits
// significant digits and a last digit 1 standing for nonzero digits after
// them (see readdecimal for why that rounds alike).
struct decimalvalue {
    bigint mantissa = 0;
    std::int64_t exponent = 0;
    std::int64_t digits = 0;  // of the mantissa, 0 for 0
};
decimalvalue valueof(const numeral &n, std::size_t keptdigits);

}  // namespace fractions::detail
