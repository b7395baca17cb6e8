#pragma once
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "text/extended.h"

namespace fractions::detail {

// The sets the parts of a fraction are taken from: all integers, or the
// numbers from 1 to 2^53 whose prime factors all lie in a set of primes up
// to 31, held as the mask of those primes (bit k for the k-th prime, 2 as
// bit 0; search/numbersets.h). The dialogue's sets are the p-smooth numbers
// for p from 3 to 13, those with no prime factor above p.
enum class numberset : std::uint16_t {
    allintegers = 0,
    smooth3 = 0x3,
    smooth5 = 0x7,
    smooth7 = 0xF,
    smooth11 = 0x1F,
    smooth13 = 0x3F,
};

// A set's members in the order the walk takes them (search/numbersets.h).
struct settable;
// How the error of a fraction is measured: the difference from the target,
// or the distance in cents.
enum class measurekind { linear, logarithmic };

// One row of the table: the fraction as the walk held it (whole numbers up
// to 2^53, or infinite at the very end of the set of all integers; number1
// carries the target's sign), its value and its signed error as doubles
// (both as the table shows them, NaN where there is none), and the walk
// step that recorded it.
struct resultrow {
    double number1, number2;
    double value, error;
    std::uint64_t step;
};

// Magnitudes of a numerator and a denominator.
struct fraction {
    std::uint64_t p, q;
};

// A fraction of a smooth set, with log2 of its value to within 2^-41 (from
// the sums of the logs of its primes).
struct loggedfraction {
    std::uint64_t p, q;
    double log2value;
};

// What a kept result was made for: a target, a set and a measure.
struct searchkey {
    double target = NAN;
    numberset numtype = numberset::allintegers;
    bool logarithmic = false;

    bool operator==(const searchkey &k) const {
        return target == k.target && numtype == k.numtype && logarithmic == k.logarithmic;
    }
};

// What every error of a search is measured against. log2 |target|, the
// dearer half of each logarithmic error, is made once per target.
struct errormeasure {
    double target = NAN;
    bool logarithmic = false;
    extended log2target = NAN;
};

// What the fast search has found out about its search, kept between calls.
// Each part is valid for a search with the same key (target, set and
// measure) whose lasterror is no larger than the one it was made for: the
// fractions that may still record only grow fewer as lasterror falls.
struct searchmemo {
    // Set of all integers: the adjacent pair low < high that enclosed the
    // last descent's result; it encloses every fraction that may record.
    struct descentpair {
        searchkey key;
        double lasterror = 0.0;
        fraction low{0, 1}, high{1, 0};
    } descent;

    // Smooth sets: bounds on the quotients that may record; outside them a
    // step is only its advance. Within them, a fraction measured with an
    // error of lasterror itself (a multiple of the last row, as a rule), or
    // 0/0 for none: one of the same value has the same quotient, so the same
    // error and the same advance (numerator where `samebelow`).
    struct quotientband {
        searchkey key;
        double lasterror = NAN;
        double low = 0, high = 0;
        fraction same{0, 0};
        bool samebelow = false;
    } band;

    // Smooth sets: every fraction in lowest terms that records for
    // lasterror, so a superset for any smaller one, in ascending order of
    // denominator, then numerator; those before `first` record no more.
    static constexpr std::size_t mostinside = 4096;
    struct insidefractions {
        searchkey key;
        double lasterror = NAN;
        bool complete = false;  // false: too many to keep for this lasterror
        // Where not complete: the widest window, in log2, worth gathering
        // again (a window held too many to keep, or too many candidates).
        double retrywidth = 0;
        std::size_t first = 0, count = 0;
        std::array<loggedfraction, mostinside> entries;
    } inside;
};

// The whole state of one search, with its result rows. Made by opensearch
// (search/fractionsearch.h), which reads the set's table and the measure
// once; the answers never change after that.
struct searchstate {
    // The answers: the number, the set and the measure.
    double target = 0.0;
    numberset numtype = numberset::allintegers;
    measurekind errortype = measurekind::linear;
    // What every error is measured against, made from the answers.
    errormeasure measure;
    // The smooth set's table (slot 0 and the last slot 0.0, the members in
    // ascending order between them); nullptr for the set of all integers.
    const settable *table = nullptr;

    // The current fraction. number1 is negative (or -0.0) exactly when
    // target < 0, so that the walk along |target| shows the target's sign;
    // number2 is never negative. Both are whole numbers up to 2^53, or
    // infinite at the very end of the set of all integers.
    double number1 = 0.0;
    double number2 = 0.0;
    // Smooth sets: the table slot of the next numerator (counter2) and
    // denominator (counter3) to take, so the current ones sit one slot
    // lower; both start at 1 and only grow. Not read in the set of all
    // integers.
    std::int32_t counter2 = 1;
    std::int32_t counter3 = 1;
    // The error of the last recorded fraction, the best so far; only falls,
    // except that the start of the walk puts it back to +inf.
    double lasterror = INFINITY;
    // The search has ended (an exact hit or an exhausted set); stays set.
    bool flag = false;

    // The rows recorded, in the order found; a caller may take them out.
    std::vector<resultrow> rows;

    // Walk steps taken so far. Past the start, steps is |number1| + number2
    // in the set of all integers and the sum of the current slots in a
    // smooth set: each step moves one part on by one.
    std::uint64_t steps = 0;

    searchmemo memo;
};

}  // namespace fractions::detail
