#include "numbersets.h"

#include <cmath>
#include <cstdint>
#include <algorithm>
#include <iterator>


namespace {

constexpr std::uint64_t primes[] = {2, 3, 5, 7, 11, 13};
// Slots of the table of the numbers smooth over the first k + 1 primes.
constexpr std::size_t tableslots[] = {56, 932, 7718, 42040, 159814, 504349};

// The p-smooth numbers from the numbers smooth over the primes below p: in
// order, each is either the next of those or p times an earlier member, so
// one merge of the two sequences makes them (they never meet, as only the
// second has the factor p). Products up to 2^53 are exact as doubles; one
// beyond it stays beyond it (the only product that could round down to
// 2^53, 2^53 + 1 = 3 * 107 * 28059810762433, is none).
void addprime(const std::vector<double> &below, double p, std::vector<double> &out) {
    out.assign({0.0, 1.0});  // slot 0, then the member 1
    std::size_t i = 2, j = 1;
    for (;;) {
        const double a = i < below.size() ? below[i] : INFINITY;
        const double b = out[j] * p;
        if (a < b) {
            out.push_back(a);
            ++i;
        } else if (b <= setlimit) {
            out.push_back(b);
            ++j;
        } else {
            return;
        }
    }
}

}  // namespace

// The p-smooth numbers in ascending order, a prime at a time from the powers
// of two. The levels take turns in two buffers, each with slot 0 in front,
// so that the last one is written where it stays; both have room for the
// last level from the start.
std::vector<double> generatesmooth(std::uint64_t largestprime) {
    std::size_t count = 1;
    while (count < std::size(primes) && primes[count] <= largestprime) ++count;
    std::vector<double> table, other;
    table.reserve(tableslots[count - 1]);
    other.reserve(tableslots[count - 1]);
    std::vector<double> *in = count % 2 == 0 ? &other : &table, *out = count % 2 == 0 ? &table : &other;
    in->push_back(0.0);
    for (double power = 1; power <= setlimit; power *= 2) in->push_back(power);
    for (std::size_t k = 1; k < count; ++k) {
        addprime(*in, static_cast<double>(primes[k]), *out);
        std::swap(in, out);
    }
    in->push_back(0.0);
    return std::move(*in);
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

int smoothindex(double numtype) {
    for (int k = 0; k < smoothsets; ++k)
        if (numtype == k + 2.0) return k;
    return -1;
}

const std::vector<double> *smoothtable(double numtype) {
    using tablecall = const std::vector<double> &(*)();
    constexpr tablecall tables[] = {_3smooth, _5smooth, _7smooth, _11smooth, _13smooth};
    const int k = smoothindex(numtype);
    return k < 0 ? nullptr : &tables[k]();
}

void advancenumerator(searchstate &s) {
    if (const std::vector<double> *table = smoothtable(s.numtype)) {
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
    if (const std::vector<double> *table = smoothtable(s.numtype)) {
        if (!takeslot(*table, s.counter3, s.number2)) s.flag = true;
        return;
    }
    const double d = s.number2;
    if (d == setlimit) s.number2 = INFINITY;
    else if (d == INFINITY) s.flag = true;
    else s.number2 = d + 1;
}
