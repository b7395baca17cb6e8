#pragma once
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>

#include "numbersets.h"

namespace fractions::detail {

// The size of a part (at least 1) in units of four bits, (bits - 1) / 4: 0
// to 13 up to 2^53. Two parts multiply to at most 2^53 only if their bit
// lengths add up to at most 55, so a part's partner has at most the size
// partnerlimit(part).
inline int bitlength(std::uint64_t part) { return 64 - __builtin_clzll(part); }
inline int partnerlimit(std::uint64_t part) { return (54 - bitlength(part)) / 4; }

// Ratios in lowest terms over some of a set's primes, each part at most
// 2^53, each held as one number: the exponents side by side in fields of
// bits, each offset by its prime's largest exponent (7 bits for 3, 6 for 5
// and 7, 5 for the rest: 54 for all ten odd primes).
struct primegroup {
    primelist list;
    std::array<int, primecount> most{};       // p^most <= 2^53
    std::array<int, primecount> shift{}, bits{};
    std::array<std::uint64_t, primecount> quotients{};  // floor(2^53 / p)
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
struct ratiovalue {
    ratioparts parts;
    double log2value;
};
template <typename Code>
ratiovalue valueof(const primegroup &g, Code code) {
    ratiovalue v{{1, 1}, 0.0};
    for (std::size_t k = 0; k < g.list.count; ++k) {
        const auto digit = static_cast<std::size_t>(code >> g.shift[k] & ((Code{1} << g.bits[k]) - 1));
        v.log2value += g.logs[k][digit];
        const int e = static_cast<int>(digit) - g.most[k];
        (e > 0 ? v.parts.numerator : v.parts.denominator) *= g.powers[k][static_cast<std::size_t>(e > 0 ? e : -e)];
    }
    return v;
}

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
// A bucket's word holds its first entry (below 2^24: an index holds at most
// a third of an entry per member of the set, 22,850,983 in the largest)
// and in its low byte the sizes of its smallest numerator and its smallest
// denominator: a partner whose parts are all too large for the listed ratio
// at hand (their product beyond 2^53) is no partner. The entries of the
// buckets that pass lie far apart in memory: those of a batch of listed
// ratios are fetched all at once, before any of them is read, and the
// bucket words some listed ratios ahead of the one at hand.
struct listedratio {
    double log2value;
    double height;  // log2 of numerator times denominator
    ratioparts parts;
    std::uint32_t shift;  // the position of -log2value, by which its arc lies from low's
    std::uint8_t numeratorlimit, denominatorlimit;  // partnerlimit of each part
};

struct smoothratios {
    double period = 0;  // log2 of the base, the set's smallest prime
    double turnsperunit = 0;  // 1 / period
    std::array<std::uint64_t, 54> basepowers{};
    int mostbase = 0;
    primegroup indexed, listed;

    struct entry {
        std::uint32_t position, code;
    };
    // Beside each entry: the whole turns of its log2 (so that with the
    // position it is known to 2^-32 of a turn) and its height in half bits,
    // rounded down.
    struct shape {
        std::int8_t turns;
        std::uint8_t halfbits;
    };
    static constexpr int sizebits = 8;
    int bucketbits = 0;
    tablearray<entry> entries;  // the indexed ratios
    tablearray<shape> shapes;
    // Per bucket, and one past the last: first entry << 8 | (numerator size
    // << 4) | denominator size.
    tablearray<std::uint32_t> buckets;
    tablearray<listedratio> listedratios;

    // The widest window, in log2, whose fractions are gathered: wider ones
    // hold too many candidates to be worth it, and are walked. After a walk
    // of `patience` steps, about as long as a gathering of the widest window
    // takes, any window up to patientwidest, which may hold half as many
    // fractions as a search keeps.
    double widest = 0, patientwidest = 0;
    std::uint64_t patience = 0;

    std::uint32_t bucketof(std::uint32_t position) const { return position >> (32 - bucketbits); }
};

// The ratios of a smooth set, made on first use and kept, constant, like its
// table; nullptr for the set of all integers.
const smoothratios *smoothratiosof(numberset set);
// Made anew, for a set of two primes or more with this many members.
std::unique_ptr<smoothratios> makesmoothratios(numberset set, std::uint32_t members);

// The bytes that a set's table and ratios hold once made (their making takes
// more for a while), counted without making them: for the message where they
// do not fit in memory. 0 for the set of all integers.
std::uint64_t setbytes(numberset set);

// The position of a log2 value (of at most 108 in size) on the circle of
// the period, in units of 2^-32 of it, from log2 value / period.
inline std::uint32_t positionof(double log2value, double turnsperunit) {
    const double turns = log2value * turnsperunit;
    const auto whole = static_cast<double>(static_cast<std::int64_t>(turns));
    const double fraction = (turns - (whole > turns ? whole - 1 : whole)) * 0x1p32;
    return fraction < 0x1p32 ? static_cast<std::uint32_t>(fraction) : 0xFFFFFFFFu;
}

// The least whole number not below x, for |x| below 2^52, without a call.
inline double ceiling(double x) {
    const auto whole = static_cast<double>(static_cast<std::int64_t>(x));
    return whole < x ? whole + 1 : whole;
}

// a x b, kept only while it stays within 2^53.
inline bool multiplywithin(std::uint64_t &a, std::uint64_t b) {
    return !__builtin_mul_overflow(a, b, &a) && a <= setlimitinteger;
}

// The fraction that an indexed ratio and a listed one make in [low, high],
// if any, and its parts are at most 2^53.
template <typename Visit>
bool visitpair(const smoothratios &r, std::uint32_t code, const listedratio &listed, double low,
               double high, Visit &visit) {
    const ratiovalue a = valueof(r.indexed, code);
    const double sum = a.log2value + listed.log2value;
    const double turns = ceiling((low - sum) * r.turnsperunit);
    if (!(std::fabs(turns) <= r.mostbase)) return true;
    const double log2value = turns * r.period + sum;
    if (log2value > high) return true;
    std::uint64_t p = a.parts.numerator, q = a.parts.denominator;
    const auto power = r.basepowers[static_cast<std::size_t>(std::fabs(turns))];
    if (!multiplywithin(p, listed.parts.numerator) || !multiplywithin(q, listed.parts.denominator) ||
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
// A fraction's parts are at most 2^53 exactly when its height, log2 of
// their product, is at most 106 - |v| for its log2 value v (the parts' logs
// are half the sum and half the difference of the two). The height is the
// two ratios' heights and |a| log2 b, that is |v - s| for s the sum of the
// ratios' logs. So a listed ratio taller than 106 - |v| for every v of the
// window is passed over, and a pair whose indexed ratio has a shape too
// tall or too far from the window's middle c: its height h, at least the
// half bits, and its log2, within 2^-31 from the turns and the position,
// give h + |c - s| - half the width <= h + |v - s|. The bound is taken 2^-28
// larger for the roundings.
template <typename Visit>
bool forsmoothfractions(const smoothratios &r, double low, double high, Visit &&visit) {
    const double nearest = low > 0 ? low : high < 0 ? -high : 0;
    const double tallest = 106 - nearest + 0x1p-28;
    const double middle = (low + high) / 2, halfwidth = (high - low) / 2;
    // The arc of a listed ratio starts at low's position plus its shift:
    // each of the three positions is truncated, by less than a unit, and
    // the arithmetic that made them shifts them by far less. So the arc is
    // taken three units wider on either side.
    const std::uint32_t lowposition = positionof(low, r.turnsperunit) - 3;
    const auto span = static_cast<std::uint32_t>(std::ceil((high - low) / r.period * 0x1p32)) + 6;
    const std::uint32_t lastbucket = (std::uint32_t{1} << r.bucketbits) - 1;
    struct cell {
        const listedratio *listed;
        std::uint32_t start, first, end;  // the arc, and the entries of a bucket in it
        double tallest;                   // the bound for the indexed ratio's height and distance
    };
    constexpr std::size_t batch = 32, bucketsahead = 16;
    cell pending[batch * 2];
    std::size_t count = 0;
    const auto readcells = [&]() {
        for (std::size_t n = 0; n < count; ++n) {
            const cell &c = pending[n];
            for (std::uint32_t e = c.first; e < c.end; ++e) {
                if (r.entries[e].position - c.start > span) continue;
                const smoothratios::shape shape = r.shapes[e];
                const double log2value = (shape.turns + r.entries[e].position * 0x1p-32) * r.period;
                if (shape.halfbits * 0.5 + std::fabs(middle - log2value - c.listed->log2value) > c.tallest)
                    continue;
                if (!visitpair(r, r.entries[e].code, *c.listed, low, high, visit)) return false;
            }
        }
        count = 0;
        return true;
    };
    const listedratio *const listed = r.listedratios.data();
    const std::size_t listedcount = r.listedratios.size();
    for (std::size_t k = 0; k < listedcount; ++k) {
        if (k + bucketsahead < listedcount)
            __builtin_prefetch(&r.buckets[r.bucketof(lowposition + listed[k + bucketsahead].shift)]);
        const listedratio &l = listed[k];
        if (l.height > tallest) continue;
        const double pairtallest = tallest - l.height + halfwidth;
        const std::uint32_t start = lowposition + l.shift;
        for (std::uint32_t b = r.bucketof(start), last = r.bucketof(start + span);;
             b = (b + 1) & lastbucket) {
            const std::uint32_t word = r.buckets[b], sizes = word & 0xFF;
            const std::uint32_t first = word >> smoothratios::sizebits;
            __builtin_prefetch(&r.entries[first]);
            __builtin_prefetch(&r.shapes[first]);
            // A bucket that fails keeps its cell, empty, in place of a branch.
            const bool fits = (sizes >> 4) <= l.numeratorlimit && (sizes & 15) <= l.denominatorlimit;
            pending[count] = {&l, start, first, fits ? r.buckets[b + 1] >> smoothratios::sizebits : first,
                              pairtallest};
            count += fits;
            if (count == std::size(pending) && !readcells()) return false;
            if (b == last) break;
        }
        if (count >= batch && !readcells()) return false;
    }
    return readcells();
}

}  // namespace fractions::detail
