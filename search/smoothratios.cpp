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
// 2^53, with its exponents: each prime goes to the numerator, the
// denominator or neither.
struct exponentratio {
    smoothratio ratio;
    std::int8_t exponent[3];
};

template <typename Visit>
void forratios(const std::vector<std::uint64_t> &primes, std::size_t k, const exponentratio &r,
               Visit &visit) {
    if (k == primes.size()) {
        visit(r);
        return;
    }
    const std::uint64_t p = primes[k];
    const double step = log2double(static_cast<double>(p));
    forratios(primes, k + 1, r, visit);
    for (int sign : {1, -1}) {
        exponentratio e = r;
        std::uint64_t &part = sign > 0 ? e.ratio.numerator : e.ratio.denominator;
        for (int power = 1; part <= setlimitinteger / p; ++power) {
            part *= p;
            e.ratio.log2value = r.ratio.log2value + sign * power * step;
            if (k < 3 && p == smallprimes[k]) e.exponent[k] = static_cast<std::int8_t>(sign * power);
            forratios(primes, k + 1, e, visit);
        }
    }
}

// Calls visit(ratio) for each of them.
template <typename Visit>
void forratios(const std::vector<std::uint64_t> &primes, Visit &&visit) {
    forratios(primes, 0, {{0.0, 1, 1}, {0, 0, 0}}, visit);
}

// Descending, so that the partners' windows climb through the buckets in
// memory order.
std::vector<smoothratio> largeratios(const std::vector<std::uint64_t> &primes) {
    std::vector<smoothratio> out;
    forratios(primes, [&](const exponentratio &e) { out.push_back(e.ratio); });
    std::sort(out.begin(), out.end(), [](const smoothratio &a, const smoothratio &b) {
        return a.log2value > b.log2value;
    });
    return out;
}

// As many buckets as ratios, sorted into them by counting. The ratios are
// made anew for each pass rather than kept: that is cheaper than the memory
// they would take.
ratiobuckets bucketed(const std::vector<std::uint64_t> &primes) {
    ratiobuckets r;
    forratios(primes, [&](const exponentratio &) { ++r.buckets; });
    r.scale = static_cast<double>(r.buckets) / ratiobuckets::log2span;
    // Counted one place up, so that the running sum leaves each bucket's start.
    r.firstslot.assign(r.buckets + 1, 0);
    forratios(primes, [&](const exponentratio &e) { ++r.firstslot[r.cellof(e.ratio.log2value) + 1]; });
    for (std::size_t b = 1; b <= r.buckets; ++b) r.firstslot[b] += r.firstslot[b - 1];
    r.slots.resize(r.buckets);
    r.finesizes.assign(ratiobuckets::finebuckets, ratiobuckets::emptybucket);
    std::vector<std::uint32_t> next(r.firstslot.begin(), r.firstslot.end() - 1);
    forratios(primes, [&](const exponentratio &e) {
        ratioslot &slot = r.slots[next[r.cellof(e.ratio.log2value)]++];
        slot.log2value = e.ratio.log2value;
        std::copy(e.exponent, e.exponent + 3, slot.exponent);
        std::uint8_t &sizes = r.finesizes[r.fineof(e.ratio.log2value)];
        const int numerator = std::min(sizes >> 4, nibblesize(e.ratio.numerator));
        const int denominator = std::min(sizes & 15, nibblesize(e.ratio.denominator));
        sizes = static_cast<std::uint8_t>(numerator << 4 | denominator);
    });
    return r;
}

// Constant once made; each is made the first time a search needs it.
const ratiobuckets &over23() {
    static const ratiobuckets buckets = bucketed({2, 3});
    return buckets;
}
const ratiobuckets &over235() {
    static const ratiobuckets buckets = bucketed({2, 3, 5});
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

const smoothratios *smoothratiosof(double numtype) {
    using ratioscall = const smoothratios &(*)();
    constexpr ratioscall made[smoothsets] = {madesmoothratios<0>, madesmoothratios<1>,
                                             madesmoothratios<2>, madesmoothratios<3>,
                                             madesmoothratios<4>};
    const int k = smoothindex(numtype);
    return k < 0 ? nullptr : &made[k]();
}
