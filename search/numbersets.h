#pragma once
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "searchstate.h"
#include "tablearray.h"

namespace fractions::detail {

// Largest member of every set that is still exact as a double.
constexpr double setlimit = 9007199254740992.0;  // 2^53
constexpr auto setlimitinteger = static_cast<std::uint64_t>(setlimit);

// The primes a set may be made of; a set's mask has bit k for primes[k].
constexpr std::size_t primecount = 11;
constexpr std::array<std::uint64_t, primecount> setprimes = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31};

// The primes of a set, ascending.
struct primelist {
    std::array<std::uint64_t, primecount> primes{};
    std::size_t count = 0;
};
primelist primesof(numberset set);
// The set of the primes up to p, the p-smooth numbers; nothing for a p that
// is no prime up to 31.
std::optional<numberset> smoothupto(std::uint64_t p);
// The set with one more prime.
inline numberset withprime(numberset set, std::size_t k) {
    return static_cast<numberset>(static_cast<unsigned>(set) | 1u << k);
}

// The largest e with p^e at most 2^53.
int mostexponent(std::uint64_t p);

// The tables of the dialogue's sets as doubles: slot 0 holds 0.0, slots 1 to
// N the p-smooth integers from 1 to 2^53 in ascending order, slot N + 1 holds
// 0.0 again. Each is made the first time it is asked for, so a run pays only
// for its own set.
const tablearray<double> &_3smooth();
const tablearray<double> &_5smooth();
const tablearray<double> &_7smooth();
const tablearray<double> &_11smooth();
const tablearray<double> &_13smooth();

// The table layout above for the p-smooth numbers, p one of 3, 5, 7, 11, 13.
tablearray<double> generatesmooth(std::uint64_t largestprime);

// The double table of a set of the dialogue (codes 2 to 6); nullptr for
// every other set.
const tablearray<double> *smoothtable(numberset set);
// Whether the set's table is one of those, without making it.
bool keepsdoubles(numberset set);

// Every set's table has the layout above. The dialogue's sets up to the
// 11-smooth numbers keep theirs as doubles; every other set, whose table
// holds half a million slots or more, four bytes a slot: the exponents of
// its two smallest primes and the place of the rest of the member, its
// cofactor, in the ascending list of the set's members prime to both, which
// starts with 0.0 for the two zero slots. A member is its cofactor times the
// two powers; each partial product divides it, so both multiplications are
// exact.
struct settable {
    static constexpr int firstshift = 26, secondshift = 20;
    static constexpr std::uint32_t cofactormask = (std::uint32_t{1} << secondshift) - 1;

    const double *values = nullptr;  // the doubles, or nullptr for codes
    const std::uint32_t *codes = nullptr;
    const double *cofactors = nullptr;
    std::array<double, 64> firstpowers{}, secondpowers{};  // by exponent
    std::uint32_t slots = 0;

    double operator[](std::uint32_t slot) const {
        if (values) return values[slot];
        return valueofcode(codes[slot]);
    }
    double valueofcode(std::uint32_t code) const {
        return cofactors[code & cofactormask] * firstpowers[code >> firstshift] *
               secondpowers[(code >> secondshift) & 63];
    }
    // The slot of the last member, 2^53.
    std::uint32_t lastmember() const { return slots - 2; }
};

// A table of codes with what its codes refer to.
struct codedset {
    tablearray<std::uint32_t> codes;
    tablearray<double> cofactors;
    settable table;  // points into the two above
};
// The coded table of a set of at least two primes.
codedset generatecoded(numberset set);

// What is made of a set once: the first search that needs it makes it while
// others wait, and it is kept, constant, for the rest of the run (searches in
// any thread share it); nullptr for the set of all integers. One slot a set
// for each kind of thing made. A making that throws (no memory for it)
// leaves nothing made, for the next search to try again: a lock rather than
// std::call_once, which some C++ libraries leave held for good when its
// function throws.
template <class made, class maker>
const made *madeonce(numberset set, maker make) {
    constexpr std::size_t masks = std::size_t{1} << primecount;
    static std::mutex making[masks];
    static std::atomic<const made *> kept[masks];
    const auto mask = static_cast<std::size_t>(set);
    if (set == numberset::allintegers || mask >= masks) return nullptr;
    if (const made *m = kept[mask].load(std::memory_order_acquire)) return m;
    const std::lock_guard<std::mutex> hold(making[mask]);
    if (const made *m = kept[mask].load(std::memory_order_relaxed)) return m;
    const made *m = make(set).release();
    kept[mask].store(m, std::memory_order_release);
    return m;
}

// The table of a smooth set, made once.
const settable *settableof(numberset set);

// The dialogue's codes, read once where an answer comes in: sets 1 to 6 and
// measures 0 (linear) and 1 (logarithmic), by exact equality (2.0 is set 2,
// 2.5 none); nothing for any other code.
std::optional<numberset> setofcode(double code);
std::optional<measurekind> measureofcode(double code);

// The name the status line gives a set: "all integers", "p-smooth" for the
// primes up to p, otherwise its primes joined by dots and " subgroup"
// ("2.3.7 subgroup"), or where that is too long the largest prime and the
// ones left out ("31-smooth without 2"), or the primes alone. At most
// setlabelwidth characters, written to out; returns the length.
constexpr std::size_t setlabelwidth = 23;
std::size_t writesetlabel(numberset set, char *out);
const char *measurelabel(measurekind kind);

// Move number1 (numerator) or number2 (denominator) to the next member of the
// chosen set, or set flag when the set is exhausted.
void advancenumerator(searchstate &s);
void advancedenominator(searchstate &s);

}  // namespace fractions::detail
