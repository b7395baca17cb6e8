#pragma once
// Big integers for the number reader: Boost's header-only cpp_int, which
// builds alike for every target (MinGW included) and whose results depend on
// integer arithmetic alone. Boost's types stay inside this library.
#include <boost/multiprecision/cpp_int.hpp>

#include <cstdint>
#include <string_view>

namespace fractions::detail {

// Room for 512 bits within the object, where the first pass's numbers fit,
// so that most operations allocate nothing; beyond that it grows on the
// heap. Without expression templates: plain values, and no false alarms of
// the compiler's bounds analysis inside them.
using bigint = boost::multiprecision::number<
    boost::multiprecision::cpp_int_backend<512, 0, boost::multiprecision::signed_magnitude,
                                           boost::multiprecision::unchecked>,
    boost::multiprecision::et_off>;

// The work one reading may spend, counted in products of 64-bit words from
// the sizes of the operands, so the same on every target whatever its word
// size: a text that asks for too much ends in a rejection, never in a hang.
struct workmeter {
    std::uint64_t spent = 0;
    std::uint64_t limit = 0;
    bool over() const { return spent > limit; }
};

// Bits of |x|: 0 for 0, otherwise the position of the leading bit plus 1.
std::int64_t bitlength(const bigint &x);

// The costs of the operations that grow with their operands.
void chargeproduct(workmeter &w, const bigint &a, const bigint &b);
void chargequotient(workmeter &w, const bigint &a, const bigint &b);
void chargegcd(workmeter &w, const bigint &a, const bigint &b);
void chargesum(workmeter &w, const bigint &a, const bigint &b);

// floor(|m| / 2^s) with the sign of m, rounded toward -infinity, or toward
// +infinity when up: the directed rounding every bound is made with. s >= 0.
bigint shiftrounded(const bigint &m, std::int64_t s, bool up);

// floor(n^(1/q)) for n >= 0, q >= 1.
bigint integerroot(workmeter &w, const bigint &n, std::uint32_t q);

bigint poweroften(workmeter &w, std::uint64_t n);

// The number its decimal digits spell (digits only, any count).
bigint fromdigits(std::string_view digits);

}  // namespace fractions::detail
