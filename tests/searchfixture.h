#pragma once
#include <cstdint>
#include <random>
#include <string>

#include "search/fractionsearch.h"

// A fresh search, as the dialogue leaves it.
inline void startsearch(double target, double numtype, double errortype) {
    search = searchstate{};
    search.target = target;
    search.numtype = numtype;
    search.errortype = errortype;
}

// A seeded draw from [0, 1), the same on every platform: 53 random bits.
inline double unitdraw(std::mt19937_64 &random) {
    return static_cast<double>(random() >> 11) * 0x1p-53;
}

// Plain walk steps until the search ends or the budget runs out.
inline void walkuntilend(std::uint64_t budget) {
    while (!search.flag && search.steps < budget) walkstep();
}

inline std::string trimmed(const char *text, std::size_t length) {
    std::string s(text, length);
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// Fraction text with the division sign spelt as '/', trailing spaces cut.
inline std::string fractionof(std::size_t row) {
    std::string s = trimmed(search.fractionlist.at(row).data(), 34);
    for (char &c : s)
        if (c == static_cast<char>(0xF6)) c = '/';
    return s;
}
