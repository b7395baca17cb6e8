#pragma once
#include <cmath>
#include <cstdint>
#include <vector>

#include "numbersets.h"
#include "text/wideinteger.h"

// A fraction in lowest terms whose parts are products of primes up to 13,
// each at most 2^53, with log2 of its value (good to about 1e-13).
struct smoothratio {
    double log2value;
    std::uint64_t numerator, denominator;
};

// The size of a part (at least 1) in units of four bits, (bits - 1) / 4: 0
// to 13 up to 2^53. Two parts multiply to at most 2^53 only if their bit
// lengths add up to at most 55, so a part's partner has at most the size
// partnerlimit(part).
inline int bitlength(std::uint64_t part) { return 64 - __builtin_clzll(part); }
inline int nibblesize(std::uint64_t part) { return (bitlength(part) - 1) / 4; }
inline int partnerlimit(std::uint64_t part) { return (54 - bitlength(part)) / 4; }

// A ratio over the primes 2, 3 and 5, by its exponents: positive ones in
// the numerator, negative ones in the denominator.
struct ratioslot {
    double log2value;
    std::int8_t exponent[3];
};

// The parts of a slot's ratio.
smoothratio partsof(const ratioslot &slot);

// Every fraction of two members of a smooth set, put in lowest terms, is
// the product of one ratio over the primes 2, 3 (and 5) and one over the
// set's larger primes. The first kind is bucketed by log2, so that for each
// ratio of the second kind the partners making a value in a narrow window
// lie in one or two buckets. The buckets lie one after the other in memory,
// so the partners of a window are one stretch of it.
// Finer buckets, one byte each and small enough to stay in cache, rule out
// most windows before their cell is read: a byte holds the sizes of the
// smallest numerator and the smallest denominator in its bucket, and a
// partner whose parts are all too large for the ratio at hand (their
// product beyond 2^53) is no partner.
struct ratiobuckets {
    static constexpr double log2span = 106;  // the log2 values lie in [-53, 53]
    static constexpr std::size_t finebuckets = std::size_t{1} << 20;
    static constexpr std::uint8_t emptybucket = 0xFF;

    static constexpr double finescale = finebuckets / log2span;

    std::size_t buckets = 0;
    double scale = 0;                      // buckets per unit of log2
    std::vector<ratioslot> slots;          // bucket by bucket
    std::vector<std::uint32_t> firstslot;  // per bucket, and one past the last
    std::vector<std::uint8_t> finesizes;   // per fine bucket: (numerator size << 4) | denominator size

    static std::size_t bucketof(double log2value, double scale, std::size_t count) {
        const double x = (log2value + log2span / 2) * scale;
        if (!(x > 0)) return 0;
        return x < static_cast<double>(count - 1) ? static_cast<std::size_t>(x) : count - 1;
    }
    std::size_t cellof(double log2value) const { return bucketof(log2value, scale, buckets); }
    // The slots of the buckets that [from, to] touches.
    const ratioslot *slotsfrom(double from) const { return &slots[firstslot[cellof(from)]]; }
    const ratioslot *slotsto(double to) const { return slots.data() + firstslot[cellof(to) + 1]; }
    std::size_t fineof(double log2value) const {
        return bucketof(log2value, finescale, finebuckets);
    }
    // Whether a fine bucket within [from, to] holds a ratio whose parts may be
    // small enough to multiply with a numerator and a denominator of these sizes.
    bool mayhold(double from, double to, int numeratorlimit, int denominatorlimit) const {
        for (std::size_t f = fineof(from), last = fineof(to); f <= last; ++f)
            if ((finesizes[f] >> 4) <= numeratorlimit && (finesizes[f] & 15) <= denominatorlimit)
                return true;
        return false;
    }
};

struct smoothratios {
    const ratiobuckets *small;
    std::vector<smoothratio> large;  // just 1/1 when the set has no larger prime
};

// The ratios of a smooth set; nullptr for the set of all integers.
const smoothratios *smoothratiosof(numberset set);

// A ratio of the second kind, the window its partners' log2 must lie in,
// and the slots that window touches.
struct partnerwindow {
    const smoothratio *large;
    double from, to;
    const ratioslot *first, *last;
};

// Visits the fractions that the ratio of a window makes with the partners in
// its cells whose parts keep the products within 2^53.
template <typename Visit>
bool visitpartners(const partnerwindow &w, Visit &visit) {
    for (const ratioslot *slot = w.first; slot < w.last; ++slot) {
        if (!(slot->log2value >= w.from && slot->log2value <= w.to)) continue;
        const smoothratio s = partsof(*slot);
        // Parts of at most 2^53 each: their products fit in 106 bits.
        const auto p = static_cast<unsigned128>(s.numerator) * w.large->numerator;
        const auto q = static_cast<unsigned128>(s.denominator) * w.large->denominator;
        if (p > setlimitinteger || q > setlimitinteger) continue;
        if (!visit(static_cast<std::uint64_t>(p), static_cast<std::uint64_t>(q),
                   slot->log2value + w.large->log2value))
            return false;
    }
    return true;
}

// Calls visit(numerator, denominator, log2 value) for every fraction in
// lowest terms whose parts are members of the set and whose log2 value lies
// in [low, high]; values within about 1e-13 outside may be visited too. The
// log2 value is the sum of its two ratios' logs, within 1e-13 of the exact
// one. Stops and returns false as soon as visit does.
template <typename Visit>
bool forsmoothfractions(const smoothratios &r, double low, double high, Visit &&visit) {
    const ratiobuckets &b = *r.small;
    // The slots to read are far apart in memory: they are fetched in batches,
    // all of a batch at once, before any of them is read.
    constexpr std::size_t batch = 16;
    partnerwindow pending[batch];
    std::size_t count = 0;
    auto readcells = [&]() {
        for (std::size_t n = 0; n < count; ++n)
            if (!visitpartners(pending[n], visit)) return false;
        count = 0;
        return true;
    };
    for (const smoothratio &l : r.large) {
        const double from = low - l.log2value, to = high - l.log2value;
        if (to < -54 || from > 54 ||
            !b.mayhold(from, to, partnerlimit(l.numerator), partnerlimit(l.denominator)))
            continue;
        const ratioslot *first = b.slotsfrom(from), *last = b.slotsto(to);
        __builtin_prefetch(first);
        if (last > first) __builtin_prefetch(last - 1);
        pending[count++] = {&l, from, to, first, last};
        if (count == batch && !readcells()) return false;
    }
    return readcells();
}
