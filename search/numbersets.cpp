#include "numbersets.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>

#include "text/decimalfield.h"

namespace fractions::detail {

namespace {

// Slots of the table of the numbers smooth over the first k + 1 primes, for
// the menu's sets.
constexpr std::size_t tableslots[] = {56, 932, 7718, 42040, 159814, 504349};

// Members of the set smooth over the first k + 1 primes, up to 2^53.
std::size_t membersupto(std::size_t k) { return tableslots[k] - 2; }

// The `count` smallest numbers smooth over p and the primes of `below`, from
// those smooth over the primes of `below` (the first of both is 1): in
// order, each is either the next of those or p times an earlier one of its
// own, so one merge of the two sequences makes them (they never meet, as
// only the second has the factor p). Products up to 2^53 are exact as
// doubles; one beyond it is at least 2^53 + 2 as a double (2^53 + 1 =
// 3 x 107 x 28059810762433 is no member times a prime up to 31), so it never
// comes before a member.
//
// out may lie below `below` in the same buffer, ending where it ends: the
// j multiples of p written so far are all below its count of them, so the
// write stays behind the next number to read, or copies it onto itself.
//
// Which sequence gives the next one no branch could guess: both indexes move
// by the outcome instead. Each sequence's next two candidates are held, so
// that the loads of the one after them are made a step ahead of the compare
// that needs them. k - j is i, the count of the first sequence's numbers
// written, which never falls: once it is 3, out[j + 2] (the multiples' third
// candidate, read before out[k] is written) is already written. The few steps
// before that take the plain merge.
void addprime(const double *below, std::size_t belowcount, double p, double *out,
              std::size_t count) {
    const auto from = [&](std::size_t i) { return i < belowcount ? below[i] : INFINITY; };
    out[0] = 1.0;
    std::size_t i = 1, j = 0, k = 1;
    for (; k < count && i < 3; ++k) {
        const double a = from(i), b = out[j] * p;
        const bool first = a < b;
        out[k] = first ? a : b;
        i += first;
        j += !first;
    }
    if (k == count) return;  // a first sequence of one or two numbers may end it there
    double a = from(i), anext = from(i + 1), b = out[j] * p, bnext = out[j + 1] * p;
    for (; k < count; ++k) {
        const double afar = from(i + 2), bfar = out[j + 2] * p;
        const bool first = a < b;
        out[k] = first ? a : b;
        a = first ? anext : a;
        anext = first ? afar : anext;
        b = first ? b : bnext;
        bnext = first ? bnext : bfar;
        i += first;
        j += !first;
    }
}

}  // namespace

// The p-smooth numbers in ascending order, a prime at a time from the powers
// of two, in the table's own buffer: the levels take turns at its front and
// its back, so that the last one lands in its slots.
tablearray<double> generatesmooth(std::uint64_t largestprime) {
    std::size_t last = 0;
    while (last + 1 < std::size(tableslots) && setprimes[last + 1] <= largestprime) ++last;
    const std::size_t slots = tableslots[last];
    tablearray<double> table(slots);  // slot 0 and the last slot stay 0.0
    const auto region = [&](std::size_t level) {
        const bool front = (last - level) % 2 == 0;
        return front ? &table[1] : &table[slots - 1 - membersupto(level)];
    };
    double *powers = region(0);
    for (std::size_t e = 0; e < membersupto(0); ++e) powers[e] = std::ldexp(1.0, static_cast<int>(e));
    for (std::size_t k = 1; k <= last; ++k)
        addprime(region(k - 1), membersupto(k - 1), static_cast<double>(setprimes[k]), region(k),
                 membersupto(k));
    return table;
}

primelist primesof(numberset set) {
    primelist list;
    for (std::size_t k = 0; k < primecount; ++k)
        if (static_cast<unsigned>(set) >> k & 1) list.primes[list.count++] = setprimes[k];
    return list;
}

std::optional<numberset> smoothupto(std::uint64_t p) {
    unsigned mask = 0;
    for (std::size_t k = 0; k < primecount; ++k) {
        mask |= 1u << k;
        if (setprimes[k] == p) return static_cast<numberset>(mask);
    }
    return std::nullopt;
}

int mostexponent(std::uint64_t p) {
    int e = 0;
    for (std::uint64_t power = p; power <= setlimitinteger; power *= p) ++e;
    return e;
}

namespace {

// ---- Coded tables

// floor(2^53 / p^e) for every e up to 53: x p^e is at most 2^53 exactly when
// the whole number x is at most this.
std::array<double, 64> quotientsof(std::uint64_t p) {
    std::array<double, 64> q{};
    std::uint64_t power = 1;
    for (std::size_t e = 0; e < q.size(); ++e) {
        q[e] = static_cast<double>(setlimitinteger / power);
        power = power <= setlimitinteger ? power * p : power;
    }
    return q;
}

std::array<double, 64> powersof(std::uint64_t p) {
    std::array<double, 64> powers{};
    double power = 1;
    for (int e = 0; e <= mostexponent(p); ++e, power *= static_cast<double>(p)) powers[e] = power;
    return powers;
}

// How many numbers x p^e (e >= 0) up to 2^53 the ascending whole numbers
// x make: for each x, one more than the largest e. It only falls as x grows.
std::size_t countwithprime(const double *x, std::size_t count, std::uint64_t p) {
    const std::array<double, 64> quotients = quotientsof(p);
    std::size_t total = 0, e = 64;
    for (std::size_t i = 0; i < count; ++i) {
        while (e > 0 && x[i] > quotients[e - 1]) --e;
        total += e;
    }
    return total;
}

// The numbers up to 2^53 whose prime factors are all among the given ones,
// ascending (just 1 for none), after a slot that holds 0.0.
tablearray<double> smoothnumbers(const std::uint64_t *list, std::size_t count) {
    tablearray<double> level(2);
    level[1] = 1.0;
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t members = level.size() - 1;
        tablearray<double> next(1 + countwithprime(level.data() + 1, members, list[k]));
        addprime(level.data() + 1, members, static_cast<double>(list[k]), next.data() + 1, next.size() - 1);
        level = std::move(next);
    }
    return level;
}

// The members prime to the set's smallest prime: the merge of addprime, for
// the second prime over the cofactors, with codes beside the values. After
// the last one, a value of infinity that no merge takes.
struct withsecond {
    tablearray<double> values;
    tablearray<std::uint32_t> codes;
    std::size_t count;
};

withsecond addsecond(const tablearray<double> &cofactors, std::uint64_t second) {
    // The cofactors' own list starts with the 0.0 of the zero slots.
    const double *below = cofactors.data() + 1;
    const std::size_t belowcount = cofactors.size() - 1;
    const std::size_t count = countwithprime(below, belowcount, second);
    withsecond out{tablearray<double>(count + 1), tablearray<std::uint32_t>(count + 1), count};
    out.values[0] = 1.0;
    out.codes[0] = 1;
    out.values[count] = INFINITY;
    const double p = static_cast<double>(second);
    std::size_t i = 1, j = 0;
    for (std::size_t k = 1; k < count; ++k) {
        const double a = i < belowcount ? below[i] : INFINITY, b = out.values[j] * p;
        const bool first = a < b;
        out.values[k] = first ? a : b;
        out.codes[k] = first ? static_cast<std::uint32_t>(i + 1)
                             : out.codes[j] + (std::uint32_t{1} << settable::secondshift);
        i += first;
        j += !first;
    }
    return out;
}

// The whole table from those members, with the smallest prime p: the same
// merge again. The multiples' candidates, p times the values written, are
// kept in a ring. Every member written between the multiples' next one, x,
// and the slot being made lies in [x, px), which holds at most one member
// for each member prime to p (its power of p is fixed by the interval): so
// the ring, longer than that list, is never overwritten before it is read.
// A candidate beyond 2^53 never comes before a member (see addprime), and
// none is left to take once the members are all written.
//
// As in addprime, no branch could guess which sequence gives the next slot:
// the choice is made by arithmetic on its outcome, and each sequence's next
// two candidates are held so that the loads run a step ahead of the
// compare. k - j is i, which never falls: once it is 3, the multiples' third
// candidate is already in the ring.
void addfirst(const withsecond &below, std::uint64_t first, codedset &set) {
    const std::size_t count = countwithprime(below.values.data(), below.count, first);
    set.codes = tablearray<std::uint32_t>(count + 2);  // slot 0 and the last slot code 0.0
    std::uint32_t *out = set.codes.data() + 1;
    const double p = static_cast<double>(first);
    const std::size_t ringsize = below.count + 3;
    tablearray<double> ring(ringsize);
    const auto after = [ringsize](std::size_t at) { return at + 1 == ringsize ? 0 : at + 1; };
    constexpr std::uint32_t power = std::uint32_t{1} << settable::firstshift;
    std::size_t i = 0, j = 0, k = 0, atj = 0, atk = 0;
    // Takes slot k from a (the next member prime to p) or b (the next multiple).
    const auto take = [&](double a, double b) {
        const bool fromfirst = a < b;
        const std::uint32_t acode = below.codes[i], bcode = out[j] + power;
        out[k] = bcode ^ ((acode ^ bcode) & (0u - static_cast<std::uint32_t>(fromfirst)));
        ring[atk] = (a < b ? a : b) * p;
        atk = after(atk);
        ++k;
        i += fromfirst;
        j += !fromfirst;
        return fromfirst;
    };
    take(below.values[0], INFINITY);
    for (; k < count && i < 3;)
        if (!take(below.values[i], ring[atj])) atj = after(atj);
    if (k == count) return;
    double a = below.values[i], anext = below.values[i + 1];
    double b = ring[atj], bnext = ring[after(atj)];
    while (k < count) {
        const std::size_t atj1 = after(atj), atj2 = after(atj1);
        const double afar = below.values[std::min(i + 2, below.count)], bfar = ring[atj2];
        const bool fromfirst = take(a, b);
        a = fromfirst ? anext : a;
        anext = fromfirst ? afar : anext;
        b = fromfirst ? b : bnext;
        bnext = fromfirst ? bnext : bfar;
        atj = fromfirst ? atj : atj1;
    }
}

}  // namespace

// The cofactors are made by addprime, a prime at a time; the two smallest
// primes join by the same merge with codes. The largest cofactor list, the
// 31-smooth numbers prime to 6, holds 686,968 members, below 2^20; the
// exponents are at most 53 and 33 (3 for the second prime at least).
codedset generatecoded(numberset set) {
    const primelist list = primesof(set);
    codedset made;
    made.cofactors = smoothnumbers(list.primes.data() + 2, list.count - 2);
    settable &t = made.table;
    t.cofactors = made.cofactors.data();
    t.firstpowers = powersof(list.primes[0]);
    t.secondpowers = powersof(list.primes[1]);
    addfirst(addsecond(made.cofactors, list.primes[1]), list.primes[0], made);
    t.codes = made.codes.data();
    t.slots = static_cast<std::uint32_t>(made.codes.size());
    return made;
}

namespace {

// Takes the next slot of a table; the set is exhausted once the counter has
// passed the last slot, and nothing is read beyond the table.
bool takeslot(const settable &table, std::int32_t &counter, double &number) {
    const std::int32_t slot = counter;
    counter = slot + 1;
    if (static_cast<std::uint32_t>(slot) >= table.slots) return false;
    number = table[static_cast<std::uint32_t>(slot)];
    return true;
}

// Constant once made; the first call makes it.
template <std::uint64_t largestprime>
const tablearray<double> &madetable() {
    static const tablearray<double> table = generatesmooth(largestprime);
    return table;
}

}  // namespace

const tablearray<double> &_3smooth() { return madetable<3>(); }
const tablearray<double> &_5smooth() { return madetable<5>(); }
const tablearray<double> &_7smooth() { return madetable<7>(); }
const tablearray<double> &_11smooth() { return madetable<11>(); }
const tablearray<double> &_13smooth() { return madetable<13>(); }

namespace {

constexpr numberset sets[] = {numberset::allintegers, numberset::smooth3, numberset::smooth5,
                              numberset::smooth7,     numberset::smooth11, numberset::smooth13};
const char *const measurelabels[] = {"linear", "logarithmic"};

// The place of a set of the dialogue in its menu, from 0; -1 for any other.
int menuplace(numberset set) {
    for (std::size_t k = 0; k < std::size(sets); ++k)
        if (sets[k] == set) return static_cast<int>(k);
    return -1;
}

// The menu's sets whose tables are kept as doubles: the 3- to 11-smooth
// numbers, 160,000 slots at most, read with one load a slot.
constexpr int lastdoubles = 4;

// A table as the walk reads it: those sets point at their doubles, the
// others hold their codes.
std::unique_ptr<codedset> makeset(numberset set) {
    auto made = std::make_unique<codedset>();
    const tablearray<double> *values = keepsdoubles(set) ? smoothtable(set) : nullptr;
    if (values) {
        made->table.values = values->data();
        made->table.slots = static_cast<std::uint32_t>(values->size());
    } else {
        *made = generatecoded(set);
    }
    return made;
}

}  // namespace

const tablearray<double> *smoothtable(numberset set) {
    using tablecall = const tablearray<double> &(*)();
    constexpr tablecall tables[] = {_3smooth, _5smooth, _7smooth, _11smooth, _13smooth};
    const int k = menuplace(set);
    return k <= 0 ? nullptr : &tables[k - 1]();
}

bool keepsdoubles(numberset set) {
    const int k = menuplace(set);
    return k > 0 && k <= lastdoubles;
}

const settable *settableof(numberset set) {
    const codedset *made = madeonce<codedset>(set, makeset);
    return made ? &made->table : nullptr;
}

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

namespace {

// Appends text at out + length; returns the new length.
std::size_t append(char *out, std::size_t length, const char *text) {
    const std::size_t n = std::strlen(text);
    std::memcpy(out + length, text, n);
    return length + n;
}

std::size_t appendnumber(char *out, std::size_t length, std::uint64_t n) {
    return length + writeinteger(n, out + length);
}

// The primes of a list joined by dots.
std::size_t appenddotted(char *out, std::size_t length, const primelist &list) {
    for (std::size_t k = 0; k < list.count; ++k) {
        if (k > 0) out[length++] = '.';
        length = appendnumber(out, length, list.primes[k]);
    }
    return length;
}

// Room for the longest of the three forms, the primes alone (28 characters).
constexpr std::size_t draftwidth = 48;

}  // namespace

std::size_t writesetlabel(numberset set, char *out) {
    if (set == numberset::allintegers) return append(out, 0, "all integers");
    const primelist list = primesof(set);
    const std::uint64_t largest = list.primes[list.count - 1];
    if (smoothupto(largest) == set) return append(out, appendnumber(out, 0, largest), "-smooth");
    char draft[draftwidth];
    std::size_t length = append(draft, appenddotted(draft, 0, list), " subgroup");
    if (length > setlabelwidth) {
        primelist missing;
        for (std::size_t k = 0; setprimes[k] < largest; ++k)
            if (!(static_cast<unsigned>(set) >> k & 1)) missing.primes[missing.count++] = setprimes[k];
        length = appenddotted(draft, append(draft, appendnumber(draft, 0, largest), "-smooth without "),
                              missing);
        if (length > setlabelwidth) length = appenddotted(draft, 0, list);
    }
    std::memcpy(out, draft, length);
    return length;
}

const char *measurelabel(measurekind kind) { return measurelabels[static_cast<int>(kind)]; }

void advancenumerator(searchstate &s) {
    if (const settable *table = s.table) {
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
    if (const settable *table = s.table) {
        if (!takeslot(*table, s.counter3, s.number2)) s.flag = true;
        return;
    }
    const double d = s.number2;
    if (d == setlimit) s.number2 = INFINITY;
    else if (d == INFINITY) s.flag = true;
    else s.number2 = d + 1;
}

}  // namespace fractions::detail
