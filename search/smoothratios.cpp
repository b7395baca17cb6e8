#include "smoothratios.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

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

void collect(const std::vector<std::uint64_t> &primes, std::size_t k, exponentratio r,
             std::vector<exponentratio> &out) {
    if (k == primes.size()) {
        out.push_back(r);
        return;
    }
    const std::uint64_t p = primes[k];
    const double step = std::log2(static_cast<double>(p));
    collect(primes, k + 1, r, out);
    for (int sign : {1, -1}) {
        exponentratio e = r;
        std::uint64_t &part = sign > 0 ? e.ratio.numerator : e.ratio.denominator;
        for (int power = 1; part <= setlimitinteger / p; ++power) {
            part *= p;
            e.ratio.log2value = r.ratio.log2value + sign * power * step;
            if (k < 3 && p == smallprimes[k]) e.exponent[k] = static_cast<std::int8_t>(sign * power);
            collect(primes, k + 1, e, out);
        }
    }
}

std::vector<exponentratio> ratiosover(const std::vector<std::uint64_t> &primes) {
    std::vector<exponentratio> out;
    collect(primes, 0, {{0.0, 1, 1}, {0, 0, 0}}, out);
    return out;
}

// Descending, so that the partners' windows climb through the buckets in
// memory order.
std::vector<smoothratio> largeratios(const std::vector<std::uint64_t> &primes) {
    std::vector<smoothratio> out;
    for (const exponentratio &e : ratiosover(primes)) out.push_back(e.ratio);
    std::sort(out.begin(), out.end(), [](const smoothratio &a, const smoothratio &b) {
        return a.log2value > b.log2value;
    });
    return out;
}

// As many buckets as ratios; cells as wide as the fullest bucket.
ratiobuckets bucketed(const std::vector<std::uint64_t> &primes) {
    ratiobuckets r;
    const std::vector<exponentratio> all = ratiosover(primes);
    r.buckets = all.size();
    r.scale = static_cast<double>(r.buckets) / ratiobuckets::log2span;
    std::vector<std::uint32_t> filled(r.buckets, 0);
    for (const exponentratio &e : all) {
        const std::size_t b = r.cellof(e.ratio.log2value);
        r.width = std::max<std::size_t>(r.width, ++filled[b]);
    }
    r.cells.assign(r.buckets * r.width, {INFINITY, {0, 0, 0}});
    r.finesizes.assign(ratiobuckets::finebuckets, ratiobuckets::emptybucket);
    std::fill(filled.begin(), filled.end(), 0);
    for (const exponentratio &e : all) {
        const std::size_t b = r.cellof(e.ratio.log2value);
        ratioslot &slot = r.cells[b * r.width + filled[b]++];
        slot.log2value = e.ratio.log2value;
        std::copy(e.exponent, e.exponent + 3, slot.exponent);
        std::uint8_t &sizes = r.finesizes[r.fineof(e.ratio.log2value)];
        const int numerator = std::min(sizes >> 4, nibblesize(e.ratio.numerator));
        const int denominator = std::min(sizes & 15, nibblesize(e.ratio.denominator));
        sizes = static_cast<std::uint8_t>(numerator << 4 | denominator);
    }
    return r;
}

const ratiobuckets over23 = bucketed({2, 3});
const ratiobuckets over235 = bucketed({2, 3, 5});

const smoothratios ratios3{&over23, largeratios({})};
const smoothratios ratios5{&over235, largeratios({})};
const smoothratios ratios7{&over235, largeratios({7})};
const smoothratios ratios11{&over235, largeratios({7, 11})};
const smoothratios ratios13{&over235, largeratios({7, 11, 13})};

}  // namespace

smoothratio partsof(const ratioslot &slot) {
    smoothratio s{slot.log2value, 1, 1};
    for (std::size_t k = 0; k < 3; ++k) {
        const int e = slot.exponent[k];
        (e > 0 ? s.numerator : s.denominator) *= powers[k][static_cast<std::size_t>(e > 0 ? e : -e)];
    }
    return s;
}

const smoothratios *smoothratiosof(double numtype) {
    static const smoothratios *const ratios[] = {&ratios3, &ratios5, &ratios7, &ratios11,
                                                 &ratios13};
    const int k = smoothindex(numtype);
    return k < 0 ? nullptr : ratios[k];
}
