#pragma once
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "text/extended.h"

using namespace fractions::detail;

// The decimal field built step by step on a list of characters, as its rules
// are written (18 integer digits and 16 places, the cut to 16 significant
// digits, the carries, the point, the leading zeros): the reference that the
// field's own faster construction is held against.
inline std::string referencedecimal(double x) {
    if (x == INFINITY) return "Infinity           ";
    if (x == -INFINITY) return "-Infinity          ";
    if (std::isnan(x)) return "Error              ";
    if (x >= 1e18 || x <= -1e18) return "+                  ";
    std::vector<char> list(34, '0');
    const double a = std::fabs(x);
    extended t = extended(a - std::floor(a)) * extended(1e16);
    t = t + extended(0.5);
    std::uint64_t fraction = static_cast<std::uint64_t>(t);
    std::uint64_t integer = static_cast<std::uint64_t>(std::floor(a));
    for (int pos = 17; pos >= 0; --pos, integer /= 10) list[pos] = static_cast<char>('0' + integer % 10);
    for (int pos = 33; pos >= 18; --pos, fraction /= 10) list[pos] = static_cast<char>('0' + fraction % 10);
    std::size_t p = 0;
    while (p < 34 && list[p] == '0') ++p;
    std::size_t n = 34;
    extended acc = list[33] - '0';
    while (n >= p + 17) {
        acc = acc / extended(10);
        list.pop_back();
        --n;
        acc = acc + extended(list[n - 1] - '0');
    }
    list[n - 1] = static_cast<char>('0' + static_cast<int>(std::ceil(static_cast<double>(acc - extended(0.5)))));
    while (!list.empty() && (list.back() == '0' || list.back() == ':')) {
        if (list.back() == ':') list[list.size() - 2] += 1;
        list.pop_back();
    }
    while (list.size() < 18) list.push_back('0');
    if (list.size() > 18) list.insert(list.begin() + 18, '.');
    for (int i = 0; i < 17 && list.front() == '0'; ++i) list.erase(list.begin());
    if (x < 0 && !(list.size() == 1 && list[0] == '0')) list.insert(list.begin(), '-');
    return std::string(list.begin(), list.end());
}
