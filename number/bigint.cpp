#include "bigint.h"

namespace fractions::detail {

namespace {

std::uint64_t words(const bigint &x) { return static_cast<std::uint64_t>(bitlength(x)) / 64 + 1; }

// Newton's step from above: for x > r = floor(n^(1/q)), the next
// floor(((q - 1) x + floor(n / x^(q - 1))) / q) lies in [r, x) (the
// arithmetic-geometric mean inequality gives >= n^(1/q), and the nested
// floors equal one floor); at x = r it gives at least x, which ends it.
bigint newtonroot(workmeter &w, const bigint &n, std::uint32_t q, bigint x) {
    for (;;) {
        const bigint power = pow(x, q - 1);
        chargequotient(w, n, power);
        const bigint y = ((q - 1) * x + n / power) / q;
        if (y >= x) return x;
        x = y;
    }
}

// For large q the root has few bits: bisection over them, each test one
// power, where Newton's steps from a power of two would be slow.
bigint bisectroot(workmeter &w, const bigint &n, std::uint32_t q, bigint low, bigint high) {
    // Invariant: low^q <= n < high^q.
    while (high - low > 1) {
        const bigint middle = (low + high) >> 1;
        const bigint power = pow(middle, q);
        chargeproduct(w, power, power);
        (power <= n ? low : high) = middle;
    }
    return low;
}

}  // namespace

std::int64_t bitlength(const bigint &x) {
    const int sign = x.sign();
    if (sign == 0) return 0;
    return static_cast<std::int64_t>(boost::multiprecision::msb(sign > 0 ? x : bigint(-x))) + 1;
}

void chargeproduct(workmeter &w, const bigint &a, const bigint &b) { w.spent += words(a) * words(b); }

// A quotient costs about four products of its size and the divisor's, and
// a division of two words by one for each word of the dividend.
void chargequotient(workmeter &w, const bigint &a, const bigint &b) {
    const std::uint64_t qwords = words(a) > words(b) ? words(a) - words(b) + 1 : 1;
    w.spent += 4 * qwords * words(b) + 8 * words(a);
}

// A sum with its alignment, rounding and copies costs about sixteen
// products of a word for each word.
void chargesum(workmeter &w, const bigint &a, const bigint &b) { w.spent += 16 * (words(a) + words(b)); }

// Boost's binary gcd costs about a hundred products of its operands.
void chargegcd(workmeter &w, const bigint &a, const bigint &b) { w.spent += 128 * words(a) * words(b); }

bigint shiftrounded(const bigint &m, std::int64_t s, bool up) {
    if (s == 0 || m == 0) return m;
    const bigint negated = m < 0 ? bigint(-m) : bigint();
    const bigint &magnitude = m < 0 ? negated : m;
    bigint q = magnitude >> static_cast<unsigned>(s);
    const bool inexact = static_cast<std::int64_t>(boost::multiprecision::lsb(magnitude)) < s;
    if (m < 0) {
        q = -q;
        if (inexact && !up) --q;
    } else if (inexact && up) {
        ++q;
    }
    return q;
}

bigint integerroot(workmeter &w, const bigint &n, std::uint32_t q) {
    if (n < 2 || q == 1) return n;
    const std::int64_t bits = bitlength(n);
    if (q >= bits) return 1;  // n < 2^bits <= 2^q
    // 2^ceil(bits / q) lies above the root, 2^floor((bits - 1) / q) not.
    const bigint high = bigint(1) << static_cast<unsigned>((bits + q - 1) / q);
    if (q <= 64) return newtonroot(w, n, q, high);
    return bisectroot(w, n, q, bigint(1) << static_cast<unsigned>((bits - 1) / q), high);
}

bigint poweroften(workmeter &w, std::uint64_t n) {
    bigint p = pow(bigint(10), static_cast<unsigned>(n));
    chargeproduct(w, p, p);
    return p;
}

bigint fromdigits(std::string_view digits) {
    // Nineteen digits at a time fit a 64-bit word.
    constexpr std::size_t chunk = 19;
    const bigint scale = pow(bigint(10), static_cast<unsigned>(chunk));
    bigint n = 0;
    std::size_t length = digits.size() % chunk != 0 ? digits.size() % chunk : chunk;
    for (std::size_t at = 0; at < digits.size(); at += length, length = chunk) {
        std::uint64_t part = 0;
        for (std::size_t i = at; i < at + length; ++i) part = part * 10 + static_cast<std::uint64_t>(digits[i] - '0');
        n = n * scale + part;
    }
    return n;
}

}  // namespace fractions::detail
