#pragma once
// Small readings shared by the readers of answers, arguments and files.
#include <charconv>
#include <cstdint>
#include <string_view>

namespace fractions::detail {

// The blanks that a formatted extraction skips before a number, and that
// may stand around an answer or an argument.
constexpr char blanks[] = " \t\n\v\f\r";

// A whole number written in decimal digits alone (no sign, no blank) that
// fits 64 bits.
inline bool readwhole(std::string_view digits, std::uint64_t &value) {
    const char *end = digits.data() + digits.size();
    const std::from_chars_result r = std::from_chars(digits.data(), end, value);
    return r.ec == std::errc{} && r.ptr == end;
}

}  // namespace fractions::detail
