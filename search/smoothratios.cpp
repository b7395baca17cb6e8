#include "smoothratios.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

#include "log2.h"

ratioparts partsof(const primegroup &g, std::uint64_t code) {
    ratioparts r{1, 1};
    for (std::size_t k = 0; k < g.list.count; ++k) {
        const std::uint64_t digits = 2 * static_cast<std::uint64_t>(g.most[k]) + 1;
        const int e = static_cast<int>(code % digits) - g.most[k];
        code /= digits;
        (e > 0 ? r.numerator : r.denominator) *= g.powers[k][static_cast<std::size_t>(std::abs(e))];
    }
    return r;
}

double log2of(const primegroup &g, std::uint64_t code) {
    double sum = 0.0;
    for (std::size_t k = 0; k < g.list.count; ++k) {
        const std::uint64_t digits = 2 * static_cast<std::uint64_t>(g.most[k]) + 1;
        sum += g.logs[k][code % digits];
        code /= digits;
    }
    return sum;
}

namespace {

primegroup groupof(const primelist &list) {
    primegroup g;
    g.list = list;
    std::uint64_t radix = 1;
    for (std::size_t k = 0; k < list.count; ++k) {
        const std::uint64_t p = list.primes[k];
        const int most = mostexponent(p);
        g.most[k] = most;
        g.radix[k] = radix;
        radix *= 2 * static_cast<std::uint64_t>(most) + 1;
        g.powers[k][0] = 1;
        for (int e = 1; e <= most; ++e) g.powers[k][e] = g.powers[k][e - 1] * p;
        const double log2p = log2double(static_cast<double>(p));
        for (int e = -most; e <= most; ++e) g.logs[k][e + most] = e * log2p;
    }
    return g;
}

// The number of codes a group has: the ratios fit 32-bit codes below this.
std::uint64_t codecount(const primelist &list) {
    std::uint64_t count = 1;
    for (std::size_t k = 0; k < list.count; ++k) count *= 2 * static_cast<std::uint64_t>(mostexponent(list.primes[k])) + 1;
    return count;
}

// Every ratio of a group with both parts at most 2^53: each prime goes to
// the numerator, the denominator or neither, its exponent out from 0 until
// the part would pass 2^53. The log2 value is summed in the group's order,
// as log2of sums it.
template <typename Visit>
void forratios(const primegroup &g, std::size_t k, ratioparts r, std::uint64_t code, double log2value,
               Visit &visit) {
    if (k == g.list.count) {
        visit(code, r, log2value);
        return;
    }
    const int most = g.most[k];
    const std::uint64_t zero = code + static_cast<std::uint64_t>(most) * g.radix[k];
    forratios(g, k + 1, r, zero, log2value + g.logs[k][most], visit);
    for (int sign : {1, -1}) {
        ratioparts e = r;
        std::uint64_t &part = sign > 0 ? e.numerator : e.denominator;
        for (int power = 1; power <= most && part <= setlimitinteger / g.list.primes[k]; ++power) {
            part *= g.list.primes[k];
            const auto digit = static_cast<std::size_t>(most + sign * power);
            forratios(g, k + 1, e, code + digit * g.radix[k], log2value + g.logs[k][digit], visit);
        }
    }
}

template <typename Visit>
void forratios(const primegroup &g, Visit &&visit) {
    forratios(g, 0, {1, 1}, 0, 0.0, visit);
}

// The primes of a list picked by a mask over its places.
primelist picked(const primelist &list, unsigned mask) {
    primelist out;
    for (std::size_t k = 0; k < list.count; ++k)
        if (mask >> k & 1) out.primes[out.count++] = list.primes[k];
    return out;
}

// ---- Which of the other primes are indexed
//
// A group's ratios are the pairs of coprime members over it: their count is
// the sum, over the sets A of primes that a numerator has, of the members
// with exactly the primes A times the members over the rest. One pass over
// the members counts them by their primes; the ratios of every group follow.
struct membercounts {
    std::vector<std::uint64_t> exactly;  // by the mask of a member's primes
    std::vector<std::uint64_t> within;   // members whose primes lie within the mask
    std::uint64_t setmembers = 0;        // of the whole set, with the base's powers
};

void countmembers(const primelist &others, const std::array<std::uint64_t, 54> &basepowers,
                  int mostbase, std::size_t k, std::uint64_t member, unsigned primesin,
                  membercounts &c) {
    if (k == others.count) {
        ++c.exactly[primesin];
        int e = mostbase;
        while (member > setlimitinteger / basepowers[static_cast<std::size_t>(e)]) --e;
        c.setmembers += static_cast<std::uint64_t>(e) + 1;
        return;
    }
    countmembers(others, basepowers, mostbase, k + 1, member, primesin, c);
    for (std::uint64_t m = member; m <= setlimitinteger / others.primes[k];) {
        m *= others.primes[k];
        countmembers(others, basepowers, mostbase, k + 1, m, primesin | 1u << k, c);
    }
}

std::uint64_t ratiocount(const membercounts &c, unsigned group) {
    std::uint64_t count = 0;
    for (unsigned a = group;; a = (a - 1) & group) {
        count += c.exactly[a] * c.within[group & ~a];
        if (a == 0) break;
    }
    return count;
}

struct split {
    unsigned indexed = 0;
    std::uint64_t indexedcount = 1, listedcount = 1;
};

// The fewest listed ratios (each one costs a look into the buckets at every
// search) with an index of at most a third of a slot per member of the set
// (two bytes of ratios and buckets a member, besides the table's four), and
// codes that fit 32 bits.
split choosesplit(const primelist &others, const std::array<std::uint64_t, 54> &basepowers,
                  int mostbase) {
    const unsigned masks = 1u << others.count, all = masks - 1;
    membercounts c{std::vector<std::uint64_t>(masks), {}, 0};
    countmembers(others, basepowers, mostbase, 0, 1, 0, c);
    c.within = c.exactly;
    for (std::size_t k = 0; k < others.count; ++k)
        for (unsigned m = 0; m < masks; ++m)
            if (m >> k & 1) c.within[m] += c.within[m & ~(1u << k)];
    const std::uint64_t cap = std::max<std::uint64_t>(std::uint64_t{1} << 16, c.setmembers / 3);
    split best{0, 1, ratiocount(c, all)};
    for (unsigned a = 1; a < masks; ++a) {
        const std::uint64_t indexed = ratiocount(c, a), listed = ratiocount(c, all & ~a);
        if (indexed > cap || codecount(picked(others, a)) > (std::uint64_t{1} << 32)) continue;
        if (listed < best.listedcount || (listed == best.listedcount && indexed < best.indexedcount))
            best = {a, indexed, listed};
    }
    return best;
}

// ---- Building

// About eight ratios a bucket.
int bucketbitsfor(std::uint64_t count) {
    int bits = 1;
    while (bits < 24 && (std::uint64_t{8} << bits) < count) ++bits;
    return bits;
}

std::uint8_t sizesof(const ratioparts &r) {
    return static_cast<std::uint8_t>(nibblesize(r.numerator) << 4 | nibblesize(r.denominator));
}

// Two passes over the indexed ratios: the first counts them by bucket, the
// second puts each in its bucket's next free entry.
void buildindex(smoothratios &r, std::uint64_t count) {
    r.bucketbits = bucketbitsfor(count);
    const std::size_t buckets = std::size_t{1} << r.bucketbits;
    r.firstentry.assign(buckets + 1, 0);
    forratios(r.indexed, [&](std::uint64_t, const ratioparts &, double log2value) {
        ++r.firstentry[r.bucketof(positionof(log2value, r.period)) + 1];
    });
    for (std::size_t b = 1; b <= buckets; ++b) r.firstentry[b] += r.firstentry[b - 1];
    r.positions.resize(count);
    r.codes.resize(count);
    r.bucketsizes.assign(buckets, 0xFF);
    std::vector<std::uint32_t> next(r.firstentry.begin(), r.firstentry.end() - 1);
    forratios(r.indexed, [&](std::uint64_t code, const ratioparts &parts, double log2value) {
        const std::uint32_t position = positionof(log2value, r.period), b = r.bucketof(position);
        const std::uint32_t at = next[b]++;
        r.positions[at] = position;
        r.codes[at] = static_cast<std::uint32_t>(code);
        const std::uint8_t sizes = sizesof(parts), &old = r.bucketsizes[b];
        r.bucketsizes[b] = static_cast<std::uint8_t>(std::min(old >> 4, sizes >> 4) << 4 |
                                                     std::min(old & 15, sizes & 15));
    });
}

struct sortedlisted {
    listedratio ratio;
    std::uint32_t position;
};

void buildlisted(smoothratios &r, std::uint64_t count) {
    std::vector<sortedlisted> listed;
    listed.reserve(count);
    forratios(r.listed, [&](std::uint64_t code, const ratioparts &parts, double log2value) {
        const double height = log2double(static_cast<double>(parts.numerator)) +
                              log2double(static_cast<double>(parts.denominator));
        listed.push_back({{log2value, height, code, static_cast<std::uint8_t>(partnerlimit(parts.numerator)),
                           static_cast<std::uint8_t>(partnerlimit(parts.denominator))},
                          positionof(log2value, r.period)});
    });
    std::sort(listed.begin(), listed.end(),
              [](const sortedlisted &a, const sortedlisted &b) { return a.position > b.position; });
    r.listedratios.reserve(listed.size());
    for (const sortedlisted &l : listed) r.listedratios.push_back(l.ratio);
}

// Fractions a search may look at among the candidates of one window: the
// widest window holds about this many pairs whose positions fall in an arc.
constexpr double candidatebudget = 0x1p14;

smoothratios *makeratios(numberset set) {
    auto r = std::make_unique<smoothratios>();
    const primelist all = primesof(set);
    r->base = all.primes[0];
    r->period = log2double(static_cast<double>(r->base));
    r->mostbase = mostexponent(r->base);
    r->basepowers[0] = 1;
    for (int e = 1; e <= r->mostbase; ++e) r->basepowers[e] = r->basepowers[e - 1] * r->base;
    primelist others;
    for (std::size_t k = 1; k < all.count; ++k) others.primes[others.count++] = all.primes[k];
    const split s = choosesplit(others, r->basepowers, r->mostbase);
    r->indexed = groupof(picked(others, s.indexed));
    r->listed = groupof(picked(others, ((1u << others.count) - 1) & ~s.indexed));
    buildindex(*r, s.indexedcount);
    buildlisted(*r, s.listedcount);
    const double pairs = static_cast<double>(s.indexedcount) * static_cast<double>(s.listedcount);
    r->widest = std::min(r->period / 4, candidatebudget * r->period / pairs);
    return r.release();
}

}  // namespace

const smoothratios *smoothratiosof(numberset set) {
    constexpr std::size_t masks = std::size_t{1} << primecount;
    static std::once_flag once[masks];
    static const smoothratios *made[masks];
    const auto mask = static_cast<std::size_t>(set);
    if (set == numberset::allintegers || mask >= masks) return nullptr;
    std::call_once(once[mask], [&] { made[mask] = makeratios(set); });
    return made[mask];
}
