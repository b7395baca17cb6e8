#pragma once
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "text/decimalfield.h"
#include "text/extended.h"

// Fixed-width code-page-437 texts of one result row, without terminators.
using fractiontext = std::array<char, 34>;
using fieldtext = std::array<char, fieldwidth>;

// Magnitudes of a numerator and a denominator.
struct fraction {
    std::uint64_t p, q;
};

// A fraction of a smooth set, with log2 of its value to within 1e-13 (from
// the sums of the logs of its primes).
struct loggedfraction {
    std::uint64_t p, q;
    double log2value;
};

// What a kept result was made for: a target, a set and a measure.
struct searchkey {
    double target = NAN, numtype = 0;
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
    errormeasure measure;

    // Set of all integers: the adjacent pair low < high that enclosed the
    // last descent's result; it encloses every fraction that may record.
    struct descentpair {
        searchkey key;
        double lasterror = 0.0;
        fraction low{0, 1}, high{1, 0};
    } descent;

    // Smooth sets: bounds on the quotients that may record; outside them a
    // step is only its advance.
    struct quotientband {
        searchkey key;
        double lasterror = NAN;
        double low = 0, high = 0;
    } band;

    // Smooth sets: every fraction in lowest terms that records for
    // lasterror, so a superset for any smaller one.
    static constexpr std::size_t mostinside = 4096;
    struct insidefractions {
        searchkey key;
        double lasterror = NAN;
        bool complete = false;  // false: too many to keep for this lasterror
        std::size_t count = 0;
        std::array<loggedfraction, mostinside> entries;
    } inside;
};

// The whole state of one search, with its result lists.
struct searchstate {
    // The answers: the number, the set code (1 to 6) and the measure code
    // (1.0 logarithmic, anything else linear).
    double target = 0.0;
    double numtype = 0.0;
    double errortype = 0.0;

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

    std::vector<fractiontext> fractionlist;
    std::vector<fieldtext> numberlist;
    std::vector<fieldtext> errorlist;

    // Walk steps taken so far, and the step that recorded each row. Past
    // the start, steps is |number1| + number2 in the set of all integers
    // and the sum of the current slots in a smooth set: each step moves one
    // part on by one.
    std::uint64_t steps = 0;
    std::vector<std::uint64_t> recordsteps;

    searchmemo memo;
};
