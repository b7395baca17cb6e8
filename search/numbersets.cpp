#include "numbersets.h"

#include <cmath>
#include <cstdint>
#include <algorithm>
#include <iterator>

namespace {

constexpr std::uint64_t primes[] = {2, 3, 5, 7, 11, 13};
// Slots of the table of the numbers smooth over the first k + 1 primes.
constexpr std::size_t tableslots[] = {56, 932, 7718, 42040, 159814, 504349};

// Members of the set smooth over the first k + 1 primes, up to 2^53.
std::size_t membersupto(std::size_t k) { return tableslots[k] - 2; }

// The `count` smallest numbers smooth over p and the primes below it, from
// those smooth over the primes below p (the first of both is 1): in order,
// each is either the next of those or p times an earlier one of its own, so
// one merge of the two sequences makes them (they never meet, as only the
// second has the factor p). Products up to 2^53 are exact as doubles.
//
// out may lie below `below` in the same buffer, ending where it ends: the
// j multiples of p written so far are all below its count of them, so the
// write stays behind the next number to read, or copies it onto itself.
void addprime(const double *below, std::size_t belowcount, double p, double *out,
              std::size_t count) {
    out[0] = 1.0;
    std::size_t i = 1, j = 0;
    // Which sequence gives the next one no branch could guess: both indexes
    // move by the outcome instead.
    for (std::size_t k = 1; k < count; ++k) {
        const double a = i < belowcount ? below[i] : INFINITY, b = out[j] * p;
        const bool first = a < b;
        out[k] = first ? a : b;
        i += first;
        j += !first;
    }
}

}  // namespace

// The p-smooth numbers in ascending order, a prime at a time from the powers
// of two, in the table's own buffer: the levels take turns at its front and
// its back, so that the last one lands in its slots.
std::vector<double> generatesmooth(std::uint64_t largestprime) {
    std::size_t last = 0;
    while (last + 1 < std::size(primes) && primes[last + 1] <= largestprime) ++last;
    const std::size_t slots = tableslots[last];
    std::vector<double> table(slots, 0.0);  // slot 0 and the last slot stay 0.0
    const auto region = [&](std::size_t level) {
        const bool front = (last - level) % 2 == 0;
        return front ? &table[1] : &table[slots - 1 - membersupto(level)];
    };
    double *powers = region(0);
    for (std::size_t e = 0; e < membersupto(0); ++e) powers[e] = std::ldexp(1.0, static_cast<int>(e));
    for (std::size_t k = 1; k <= last; ++k)
        addprime(region(k - 1), membersupto(k - 1), static_cast<double>(primes[k]), region(k),
                 membersupto(k));
    return table;
}

namespace {

// Takes the next slot of a table; the set is exhausted once the counter has
// passed the last slot, and nothing is read beyond the table.
bool takeslot(const std::vector<double> &table, std::int32_t &counter, double &number) {
    const std::int32_t slot = counter;
    counter = slot + 1;
    if (static_cast<std::size_t>(slot) >= table.size()) return false;
    number = table[static_cast<std::size_t>(slot)];
    return true;
}

}  // namespace

namespace {

// Constant once made; the first call makes it.
template <std::uint64_t largestprime>
const std::vector<double> &madetable() {
    static const std::vector<double> table = generatesmooth(largestprime);
    return table;
}

}  // namespace

const std::vector<double> &_3smooth() { return madetable<3>(); }
const std::vector<double> &_5smooth() { return madetable<5>(); }
const std::vector<double> &_7smooth() { return madetable<7>(); }
const std::vector<double> &_11smooth() { return madetable<11>(); }
const std::vector<double> &_13smooth() { return madetable<13>(); }

int smoothindex(numberset set) { return static_cast<int>(set) - 1; }

const std::vector<double> *smoothtable(numberset set) {
    using tablecall = const std::vector<double> &(*)();
    constexpr tablecall tables[] = {_3smooth, _5smooth, _7smooth, _11smooth, _13smooth};
    const int k = smoothindex(set);
    return k < 0 ? nullptr : &tables[k]();
}

namespace {

constexpr numberset sets[] = {numberset::allintegers, numberset::smooth3, numberset::smooth5,
                              numberset::smooth7,     numberset::smooth11, numberset::smooth13};
const char *const setlabels[] = {"all integers", "3-smooth", "5-smooth", "7-smooth", "11-smooth", "13-smooth"};
const char *const measurelabels[] = {"linear", "logarithmic"};

}  // namespace

std::optional<numberset> setofcode(double code) {
    for (std::size_t k = 0; k < std::size(sets); ++k)
        if (code == static_cast<double>(k + 1)) return sets[k];
    return std::nullopt;
}

std::optional<measurekind> measureofcode(double code) {
    if (code == 0) return measurekind::linear;
    if (code == 1) return measurekind::logarithmic;
    return std::nullopt;
}

const char *setlabel(numberset set) { return setlabels[static_cast<int>(set)]; }

const char *measurelabel(measurekind kind) { return measurelabels[static_cast<int>(kind)]; }

void advancenumerator(searchstate &s) {
    if (const std::vector<double> *table = s.table) {
        double v = 0.0;
        if (!takeslot(*table, s.counter2, v)) {
            s.flag = true;
            return;
        }
        s.number1 = s.target < 0 ? -v : v;
        return;
    }
    const double n = s.number1;
    if (s.target < 0) {
        if (n == -setlimit) s.number1 = -INFINITY;
        else if (n == -INFINITY) s.flag = true;
        else s.number1 = n - 1;
    } else {
        if (n == setlimit) s.number1 = INFINITY;
        else if (n == INFINITY) s.flag = true;
        else s.number1 = n + 1;
    }
}

void advancedenominator(searchstate &s) {
    if (const std::vector<double> *table = s.table) {
        if (!takeslot(*table, s.counter3, s.number2)) s.flag = true;
        return;
    }
    const double d = s.number2;
    if (d == setlimit) s.number2 = INFINITY;
    else if (d == INFINITY) s.flag = true;
    else s.number2 = d + 1;
}
