#pragma once
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "numbersets.h"

// The size of a part (at least 1) in units of four bits, (bits - 1) / 4: 0
// to 13 up to 2^53. Two parts multiply to at most 2^53 only if their bit
// lengths add up to at most 55, so a part's partner has at most the size
// partnerlimit(part).
inline int bitlength(std::uint64_t part) { return 64 - __builtin_clzll(part); }
inline int nibblesize(std::uint64_t part) { return (bitlength(part) - 1) / 4; }
inline int partnerlimit(std::uint64_t part) { return (54 - bitlength(part)) / 4; }

// Ratios in lowest terms over some of a set's primes, each part at most
// 2^53, each held as one number: the exponents in mixed radix, each offset
// by its prime's largest exponent.
struct primegroup {
    primelist list;
    std::array<int, primecount> most{};       // p^most <= 2^53
    std::array<std::uint64_t, primecount> radix{};
    // p^e for e up to most, and e log2 p for e from -most to most (at
    // e + most), each product rounded once.
    std::array<std::array<std::uint64_t, 54>, primecount> powers{};
    std::array<std::array<double, 107>, primecount> logs{};
};

struct ratioparts {
    std::uint64_t numerator, denominator;
};

// The parts of a ratio, and log2 of its value: the sum, prime by prime in
// the group's order, of its logs.
ratioparts partsof(const primegroup &g, std::uint64_t code);
double log2of(const primegroup &g, std::uint64_t code);

// Every fraction in lowest terms whose parts are members of a set is b^a r,
// b the set's smallest prime and r a ratio over its other primes, and r is
// the product of a ratio over some of those, the indexed ones, and one over
// the rest, the listed ones. For a window of log2 values narrower than
// log2 b, each pair of the two ratios makes at most one fraction within it,
// and the indexed ratio's log2 taken modulo log2 b lies in a short arc that
// depends only on the listed one. So the indexed ratios are kept in the
// order of that position (in units of 2^-32 of the period), bucket by
// bucket, and the listed ones in descending order of their own, so that
// their arcs climb through the buckets in memory order.
//
// A byte per bucket holds the sizes of its smallest numerator and its
// smallest denominator: a partner whose parts are all too large for the
// listed ratio at hand (their product beyond 2^53) is no partner.
struct listedratio {
    double log2value;
    double height;  // log2 of numerator times denominator
    std::uint64_t code;
    std::uint8_t numeratorlimit, denominatorlimit;  // partnerlimit of each part
};

struct smoothratios {
    std::uint64_t base = 0;
    double period = 0;  // log2 base
    double turnsperunit = 0;  // 1 / period
    std::array<std::uint64_t, 54> basepowers{};
    int mostbase = 0;
    primegroup indexed, listed;

    struct entry {
        std::uint32_t position, code;
    };
    int bucketbits = 0;
    std::vector<entry> entries;                // the indexed ratios
    std::vector<std::uint32_t> firstentry;     // per bucket, and one past the last
    std::vector<std::uint8_t> bucketsizes;     // (numerator size << 4) | denominator size
    std::vector<listedratio> listedratios;

    // The widest window, in log2, whose fractions are gathered: wider ones
    // hold too many candidates to be worth it, and are walked.
    double widest = 0;

    std::uint32_t bucketof(std::uint32_t position) const { return position >> (32 - bucketbits); }
};

// The ratios of a smooth set, made on first use and kept, constant, like its
// table; nullptr for the set of all integers.
const smoothratios *smoothratiosof(numberset set);

// The position of a log2 value (of at most 108 in size) on the circle of
// the period, in units of 2^-32 of it, from log2 value / period.
inline std::uint32_t positionof(double log2value, double turnsperunit) {
    const double turns = log2value * turnsperunit;
    const auto whole = static_cast<double>(static_cast<std::int64_t>(turns));
    const double fraction = (turns - (whole > turns ? whole - 1 : whole)) * 0x1p32;
    return fraction < 0x1p32 ? static_cast<std::uint32_t>(fraction) : 0xFFFFFFFFu;
}

// a x b, kept only while it stays within 2^53.
inline bool multiplywithin(std::uint64_t &a, std::uint64_t b) {
    if (a > setlimitinteger / b) return false;
    a *= b;
    return a <= setlimitinteger;
}

// The fraction that an indexed ratio and a listed one make in [low, high],
// if any, and its parts are at most 2^53.
template <typename Visit>
bool visitpair(const smoothratios &r, std::uint32_t code, const listedratio &listed, double low,
               double high, Visit &visit) {
    const double sum = log2of(r.indexed, code) + listed.log2value;
    const double turns = std::ceil((low - sum) / r.period);
    if (!(std::fabs(turns) <= r.mostbase)) return true;
    const double log2value = turns * r.period + sum;
    if (log2value > high) return true;
    const ratioparts a = partsof(r.indexed, code), b = partsof(r.listed, listed.code);
    std::uint64_t p = a.numerator, q = a.denominator;
    const auto power = r.basepowers[static_cast<std::size_t>(std::fabs(turns))];
    if (!multiplywithin(p, b.numerator) || !multiplywithin(q, b.denominator) ||
        !multiplywithin(turns > 0 ? p : q, power))
        return true;
    return visit(p, q, log2value);
}

// Calls visit(numerator, denominator, log2 value) for every fraction in
// lowest terms whose parts are members of the set and whose log2 value lies
// in [low, high], a window narrower than a quarter of the period; values
// within 2^-41 outside may be visited too. The log2 value is the sum of the
// power of the base's and the two ratios' logs, within 2^-41 of the exact
// one: each of the terms, e log2 p, is rounded twice, by at most 2^-52 of
// it, and they add up to the fraction's height, at most 106, so together by
// 2.4e-14; and each of the at most 23 additions by half a unit of a sum
// below 128, 7.2e-15. Stops and returns false as soon as visit does.
//
// A fraction's parts are at most 2^53 only if its height, log2 of their
// product, is at most 106 - |log2 value|; the height is at least the
// listed ratio's, so the tall ones are passed over.
template <typename Visit>
bool forsmoothfractions(const smoothratios &r, double low, double high, Visit &&visit) {
    const double nearest = low > 0 ? low : high < 0 ? -high : 0;
    const double tallest = 106 - nearest + 0x1p-30;
    // The arc, two units wider on either side than the rounding of the
    // positions could shift it (by far less than one).
    const auto span = static_cast<std::uint32_t>(std::ceil((high - low) / r.period * 0x1p32)) + 4;
    const std::uint32_t lastbucket = (std::uint32_t{1} << r.bucketbits) - 1;
    for (const listedratio &l : r.listedratios) {
        if (l.height > tallest) continue;
        const std::uint32_t start = positionof(low - l.log2value, r.turnsperunit) - 2;
        for (std::uint32_t b = r.bucketof(start), last = r.bucketof(start + span);;
             b = (b + 1) & lastbucket) {
            const std::uint8_t sizes = r.bucketsizes[b];
            if ((sizes >> 4) <= l.numeratorlimit && (sizes & 15) <= l.denominatorlimit) {
                for (std::uint32_t e = r.firstentry[b]; e < r.firstentry[b + 1]; ++e)
                    if (r.entries[e].position - start <= span &&
                        !visitpair(r, r.entries[e].code, l, low, high, visit))
                        return false;
            }
            if (b == last) break;
        }
    }
    return true;
}
