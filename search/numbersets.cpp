#include "numbersets.h"

#include <cmath>
#include <cstdint>
#include <algorithm>
#include <iterator>

#include "fractionsearch.h"

namespace {

constexpr std::uint64_t primes[] = {2, 3, 5, 7, 11, 13};

}  // namespace

// Generates the p-smooth numbers in ascending order by merging the sequences
// "member times prime", so no sort is needed and each member costs a few compares.
std::vector<double> generatesmooth(std::uint64_t largestprime) {
    std::size_t count = 0;
    while (count < std::size(primes) && primes[count] <= largestprime) ++count;
    std::vector<std::uint64_t> members{1};
    std::size_t next[std::size(primes)] = {};
    for (;;) {
        std::uint64_t lowest = UINT64_MAX;
        for (std::size_t k = 0; k < count; ++k)
            lowest = std::min(lowest, members[next[k]] * primes[k]);
        if (lowest > setlimitinteger) break;
        members.push_back(lowest);
        for (std::size_t k = 0; k < count; ++k)
            if (members[next[k]] * primes[k] == lowest) ++next[k];
    }
    std::vector<double> table;
    table.reserve(members.size() + 2);
    table.push_back(0.0);
    for (std::uint64_t m : members) table.push_back(static_cast<double>(m));
    table.push_back(0.0);
    return table;
}

namespace {

const std::vector<double> table3 = generatesmooth(3);
const std::vector<double> table5 = generatesmooth(5);
const std::vector<double> table7 = generatesmooth(7);
const std::vector<double> table11 = generatesmooth(11);
const std::vector<double> table13 = generatesmooth(13);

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

const std::vector<double> &_3smooth = table3;
const std::vector<double> &_5smooth = table5;
const std::vector<double> &_7smooth = table7;
const std::vector<double> &_11smooth = table11;
const std::vector<double> &_13smooth = table13;

int smoothindex(double numtype) {
    for (int k = 0; k < smoothsets; ++k)
        if (numtype == k + 2.0) return k;
    return -1;
}

const std::vector<double> *smoothtable(double numtype) {
    static const std::vector<double> *const tables[] = {&table3, &table5, &table7, &table11,
                                                        &table13};
    const int k = smoothindex(numtype);
    return k < 0 ? nullptr : tables[k];
}

void advancenumerator() {
    searchstate &s = search;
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

void advancedenominator() {
    searchstate &s = search;
    if (const std::vector<double> *table = smoothtable(s.numtype)) {
        if (!takeslot(*table, s.counter3, s.number2)) s.flag = true;
        return;
    }
    const double d = s.number2;
    if (d == setlimit) s.number2 = INFINITY;
    else if (d == INFINITY) s.flag = true;
    else s.number2 = d + 1;
}
