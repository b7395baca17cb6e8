#include "smoothratios.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "log2.h"

namespace {

constexpr std::uint64_t smallprimes[3] = {2, 3, 5};

// Every power of p up to 2^53; 2^53 is the highest power of any prime that
// fits, so 54 entries hold them all.
std::array<std::uint64_t, 54> powersof(std::uint64_t p) {
    std::array<std::uint64_t, 54> powers{};
    powers[0] = 1;
    for (std::size_t e = 1; e < powers.size() && powers[e - 1] <= setlimitinteger / p; ++e)
        powers[e] = powers[e - 1] * p;
    return powers;
}

const std::array<std::uint64_t, 54> powers[3] = {
    powersof(smallprimes[0]), powersof(smallprimes[1]), powersof(smallprimes[2])};

// Every ratio in lowest terms over these primes with both parts at most
// 2^53: each prime goes to the numerator, the denominator or neither.
template <typename Visit>
void forratios(const std::vector<std::uint64_t> &primes, const std::vector<double> &log2s,
               std::size_t k, const smoothratio &r, Visit &visit) {
    if (k == primes.size()) {
        visit(r);
        return;
    }
    const std::uint64_t p = primes[k];
    forratios(primes, log2s, k + 1, r, visit);
    for (int sign : {1, -1}) {
        smoothratio e = r;
        std::uint64_t &part = sign > 0 ? e.numerator : e.denominator;
        for (int power = 1; part <= setlimitinteger / p; ++power) {
            part *= p;
            e.log2value = r.log2value + sign * power * log2s[k];
            forratios(primes, log2s, k + 1, e, visit);
        }
    }
}

// Descending, so that the partners' windows climb through the buckets in
// memory order.
std::vector<smoothratio> largeratios(const std::vector<std::uint64_t> &primes) {
    std::vector<double> log2s;
    for (std::uint64_t p : primes) log2s.push_back(log2double(static_cast<double>(p)));
    std::vector<smoothratio> out;
    auto keep = [&](const smoothratio &r) { out.push_back(r); };
    forratios(primes, log2s, 0, {0.0, 1, 1}, keep);
    std::sort(out.begin(), out.end(), [](const smoothratio &a, const smoothratio &b) {
        return a.log2value > b.log2value;
    });
    return out;
}

// The part of a ratio over 2, 3 and 5 that the powers of 3 and 5 make, and
// the powers of 2 it takes.
struct oddpart {
    double log2value, fraction;  // log2 of 3^b 5^c, and that less its floor
    int floor;
    std::int8_t three, five;
    std::uint64_t numerator, denominator;  // 3^b 5^c in lowest terms
    int fewest, most;  // the exponents of 2 that keep both parts within 2^53
};

// The largest e with part * 2^e at most 2^53, for an odd part.
int roomfortwos(std::uint64_t part) { return part == 1 ? 53 : 53 - bitlength(part); }

// Exponents of 3 and 5 whose powers stay within 2^53.
constexpr int mostthrees = 33, mostfives = 22;

std::vector<oddpart> oddparts(bool withfive) {
    const double log3 = log2double(3), log5 = log2double(5);
    const int fives = withfive ? mostfives : 0;
    std::vector<oddpart> odd;
    for (int b = -mostthrees; b <= mostthrees; ++b) {
        for (int c = -fives; c <= fives; ++c) {
            const auto power = [](std::size_t k, int e) { return powers[k][static_cast<std::size_t>(e > 0 ? e : 0)]; };
            const auto numerator = static_cast<unsigned128>(power(1, b)) * power(2, c);
            const auto denominator = static_cast<unsigned128>(power(1, -b)) * power(2, -c);
            if (numerator > setlimitinteger || denominator > setlimitinteger) continue;
            const double value = b * log3 + c * log5, floor = std::floor(value);
            odd.push_back({value, value - floor, static_cast<int>(floor), static_cast<std::int8_t>(b),
                           static_cast<std::int8_t>(c), static_cast<std::uint64_t>(numerator),
                           static_cast<std::uint64_t>(denominator),
                           -roomfortwos(static_cast<std::uint64_t>(denominator)),
                           roomfortwos(static_cast<std::uint64_t>(numerator))});
        }
    }
    return odd;
}

// Every ratio over 2, 3 (and 5), written in the order of its log2 so that
// the buckets fill from front to back: 2^a 3^b 5^c has log2 a + log2(3^b
// 5^c), so the ratios of one whole part of log2 come in the order of the
// odd parts' fractions. As many buckets as ratios.
ratiobuckets bucketed(bool withfive) {
    std::vector<oddpart> odd = oddparts(withfive);
    std::sort(odd.begin(), odd.end(),
              [](const oddpart &x, const oddpart &y) { return x.fraction < y.fraction; });
    ratiobuckets r;
    for (const oddpart &o : odd) r.buckets += static_cast<std::size_t>(o.most - o.fewest + 1);
    r.scale = static_cast<double>(r.buckets) / ratiobuckets::log2span;
    r.slots.reserve(r.buckets);
    r.finesizes.assign(ratiobuckets::finebuckets, ratiobuckets::emptybucket);
    r.firstslot.assign(r.buckets + 1, 0);
    for (int whole = -54; whole <= 53; ++whole) {
        for (const oddpart &o : odd) {
            const int a = whole - o.floor;
            if (a < o.fewest || a > o.most) continue;
            const double value = a + o.log2value;
            r.slots.push_back({value, {static_cast<std::int8_t>(a), o.three, o.five}});
            std::uint8_t &sizes = r.finesizes[r.fineof(value)];
            const int numerator = std::min(sizes >> 4, nibblesize(o.numerator << (a > 0 ? a : 0)));
            const int denominator = std::min(sizes & 15, nibblesize(o.denominator << (a < 0 ? -a : 0)));
            sizes = static_cast<std::uint8_t>(numerator << 4 | denominator);
        }
    }
    // Rounding may swap two whose log2 all but meet: back in order, at the
    // cost of a pass over the whole when none has.
    for (std::size_t i = 1; i < r.slots.size(); ++i)
        for (std::size_t k = i; k > 0 && r.slots[k].log2value < r.slots[k - 1].log2value; --k)
            std::swap(r.slots[k], r.slots[k - 1]);
    // Counted one place up, so that the running sum leaves each bucket's start.
    for (const ratioslot &slot : r.slots) ++r.firstslot[r.cellof(slot.log2value) + 1];
    for (std::size_t b = 1; b <= r.buckets; ++b) r.firstslot[b] += r.firstslot[b - 1];
    return r;
}

// Constant once made; each is made the first time a search needs it.
const ratiobuckets &over23() {
    static const ratiobuckets buckets = bucketed(false);
    return buckets;
}
const ratiobuckets &over235() {
    static const ratiobuckets buckets = bucketed(true);
    return buckets;
}

}  // namespace

smoothratio partsof(const ratioslot &slot) {
    smoothratio s{slot.log2value, 1, 1};
    for (std::size_t k = 0; k < 3; ++k) {
        const int e = slot.exponent[k];
        (e > 0 ? s.numerator : s.denominator) *= powers[k][static_cast<std::size_t>(e > 0 ? e : -e)];
    }
    return s;
}

namespace {

// The larger primes of each smooth set, beyond 2, 3 and 5.
const std::vector<std::uint64_t> largeprimes[smoothsets] = {{}, {}, {7}, {7, 11}, {7, 11, 13}};

// Constant once made; the first call makes it.
template <int set>
const smoothratios &madesmoothratios() {
    static const smoothratios ratios{set == 0 ? &over23() : &over235(), largeratios(largeprimes[set])};
    return ratios;
}

}  // namespace

const smoothratios *smoothratiosof(numberset set) {
    using ratioscall = const smoothratios &(*)();
    constexpr ratioscall made[smoothsets] = {madesmoothratios<0>, madesmoothratios<1>,
                                             madesmoothratios<2>, madesmoothratios<3>,
                                             madesmoothratios<4>};
    const int k = smoothindex(set);
    return k < 0 ? nullptr : &made[k]();
}
