#pragma once
#include <cstdint>
#include <initializer_list>
#include <random>
#include <string>

#include "search/fractionsearch.h"
#include "search/numbersets.h"
#include "search/resultrows.h"

using namespace fractions::detail;

// A fresh search for answers that pass the dialogue: the tables of cases
// keep the codes the dialogue reads.
inline searchstate freshsearch(double target, double numtype, double errortype) {
    return opensearch(target, *setofcode(numtype), *measureofcode(errortype));
}

// A set by its primes, such as {2, 3, 7}.
inline numberset setof(std::initializer_list<std::uint64_t> primes) {
    unsigned mask = 0;
    for (std::uint64_t p : primes)
        for (std::size_t k = 0; k < primecount; ++k)
            if (setprimes[k] == p) mask |= 1u << k;
    return static_cast<numberset>(mask);
}

inline searchstate freshsearch(double target, numberset set, double errortype) {
    return opensearch(target, set, *measureofcode(errortype));
}

// A seeded draw from [0, 1), the same on every platform: 53 random bits.
inline double unitdraw(std::mt19937_64 &random) {
    return static_cast<double>(random() >> 11) * 0x1p-53;
}

// Plain walk steps until the search ends or the budget runs out.
inline void walkuntilend(searchstate &s, std::uint64_t budget) {
    while (!s.flag && s.steps < budget) walkstep(s);
}

inline std::string trimmed(const char *text, std::size_t length) {
    std::string t(text, length);
    t.erase(t.find_last_not_of(' ') + 1);
    return t;
}

// Fraction text with the division sign spelt as '/', trailing spaces cut.
inline std::string fractionof(const searchstate &s, std::size_t row) {
    const resultrow &r = s.rows.at(row);
    std::string t = trimmed(makefractiontext(r.number1, r.number2).data(), fractionwidth);
    for (char &c : t)
        if (c == static_cast<char>(0xF6)) c = '/';
    return t;
}
