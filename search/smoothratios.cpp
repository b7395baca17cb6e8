#include "smoothratios.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "log2.h"

namespace fractions::detail {

namespace {

// The bits of a prime's field: room for exponents from -most to most.
int fieldbits(std::uint64_t p) {
    int bits = 1;
    while ((1 << bits) < 2 * mostexponent(p) + 1) ++bits;
    return bits;
}

primegroup groupof(const primelist &list) {
    primegroup g;
    g.list = list;
    int shift = 0;
    for (std::size_t k = 0; k < list.count; ++k) {
        const std::uint64_t p = list.primes[k];
        const int most = mostexponent(p);
        g.most[k] = most;
        g.shift[k] = shift;
        g.bits[k] = fieldbits(p);
        shift += g.bits[k];
        g.quotients[k] = setlimitinteger / p;
        g.powers[k][0] = 1;
        for (int e = 1; e <= most; ++e) g.powers[k][e] = g.powers[k][e - 1] * p;
        const double log2p = log2double(static_cast<double>(p));
        for (int e = -most; e <= most; ++e) g.logs[k][e + most] = e * log2p;
    }
    return g;
}

// The bits of a group's codes.
int codebits(const primelist &list) {
    int bits = 0;
    for (std::size_t k = 0; k < list.count; ++k) bits += fieldbits(list.primes[k]);
    return bits;
}

// Every ratio of a group with both parts at most 2^53: each prime goes to
// the numerator, the denominator or neither, its exponent out from 0 until
// the part would pass 2^53. The log2 value and the height (log2 of
// numerator times denominator) are summed in the group's order, as valueof
// sums the first. The last prime's exponents are visited in a loop of
// their own, as most ratios differ there.
struct ratiosum {
    std::uint64_t code;
    ratioparts parts;
    double log2value, height;
};

template <typename Visit>
void forratios(const primegroup &g, std::size_t k, const ratiosum &r, Visit &visit) {
    if (g.list.count == 0) {
        visit(r);
        return;
    }
    const int most = g.most[k];
    const std::uint64_t p = g.list.primes[k], quotient = g.quotients[k];
    const int shift = g.shift[k];
    const bool last = k + 1 == g.list.count;
    const auto step = [&](const ratioparts &parts, int power, int sign) {
        const auto digit = static_cast<std::size_t>(most + sign * power);
        const ratiosum next{r.code | digit << shift, parts, r.log2value + g.logs[k][digit],
                            r.height + g.logs[k][static_cast<std::size_t>(most + power)]};
        if (last) visit(next);
        else forratios(g, k + 1, next, visit);
    };
    step(r.parts, 0, 1);
    for (int sign : {1, -1}) {
        ratioparts e = r.parts;
        std::uint64_t &part = sign > 0 ? e.numerator : e.denominator;
        for (int power = 1; power <= most && part <= quotient; ++power) {
            part *= p;
            step(e, power, sign);
        }
    }
}

template <typename Visit>
void forratios(const primegroup &g, Visit &&visit) {
    forratios(g, 0, {0, {1, 1}, 0.0, 0.0}, visit);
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
};

void countmembers(const primelist &others, std::size_t k, std::uint64_t member, unsigned primesin,
                  std::vector<std::uint64_t> &exactly) {
    if (k == others.count) {
        ++exactly[primesin];
        return;
    }
    countmembers(others, k + 1, member, primesin, exactly);
    const std::uint64_t p = others.primes[k], quotient = setlimitinteger / p;
    for (std::uint64_t m = member; m <= quotient;) {
        m *= p;
        countmembers(others, k + 1, m, primesin | 1u << k, exactly);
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
    std::uint64_t ratios = 1;  // over all the other primes
};

// The fewest listed ratios (each one costs a look into the buckets at every
// search) with an index of at most a third of an entry per member of the
// set, whose making takes about as long as the table's, and codes that fit
// 32 bits. Its entries take some 12 bytes each with their buckets; a set's
// table and index together keep within 10 bytes a member beside the 4 MiB
// that a program takes anyway: 5 bytes a member are left to the index
// beside the table's four and its cofactors.
split choosesplit(const primelist &others, std::uint64_t members) {
    const unsigned masks = 1u << others.count, all = masks - 1;
    membercounts c{std::vector<std::uint64_t>(masks), {}};
    countmembers(others, 0, 1, 0, c.exactly);
    c.within = c.exactly;
    for (std::size_t k = 0; k < others.count; ++k)
        for (unsigned m = 0; m < masks; ++m)
            if (m >> k & 1) c.within[m] += c.within[m & ~(1u << k)];
    constexpr std::uint64_t entrybytes = 12, memberbytes = 5, programbytes = std::uint64_t{1} << 22;
    const std::uint64_t room = members * memberbytes > programbytes ? members * memberbytes - programbytes : 0;
    const std::uint64_t cap =
        std::max<std::uint64_t>(std::uint64_t{1} << 16, std::min(members / 3, room / entrybytes));
    const std::uint64_t ratios = ratiocount(c, all);
    split best{0, 1, ratios, ratios};
    for (unsigned a = 1; a < masks; ++a) {
        const std::uint64_t indexed = ratiocount(c, a), listed = ratiocount(c, all & ~a);
        if (indexed > cap || codebits(picked(others, a)) > 32) continue;
        if (listed < best.listedcount || (listed == best.listedcount && indexed < best.indexedcount))
            best = {a, indexed, listed, ratios};
    }
    return best;
}

// ---- Building

// About four ratios a bucket.
int bucketbitsfor(std::uint64_t count) {
    int bits = 1;
    while (bits < 24 && (std::uint64_t{4} << bits) < count) ++bits;
    return bits;
}

// The whole turns of a ratio's log2 and its height, taken down to half a
// bit: below 2^7 turns either way (|log2| at most 106) and 106 bits.
smoothratios::shape shapeof(const ratiosum &a, double turnsperunit) {
    const double turns = a.log2value * turnsperunit;
    const auto whole = static_cast<std::int64_t>(turns);
    return {static_cast<std::int8_t>(static_cast<double>(whole) > turns ? whole - 1 : whole),
            static_cast<std::uint8_t>(a.height * 2)};
}

// The sizes of a ratio's parts, (bits - 1) / 4, or less, from its shape and
// position: its parts' logs are half the sum and half the difference of its
// height, at least the half bits, and its log2, within 2^-31 of what they
// give; the size of a part is a quarter of its log2, rounded down.
std::uint8_t sizesof(const smoothratios &r, const smoothratios::entry &e, const smoothratios::shape &s) {
    const double log2value = (s.turns + e.position * 0x1p-32) * r.period, height = s.halfbits * 0.5;
    const auto size = [](double log2part) {
        return log2part > 0 ? std::min(13, static_cast<int>(log2part / 4)) : 0;
    };
    return static_cast<std::uint8_t>(size((height + log2value) / 2 - 0x1p-30) << 4 |
                                     size((height - log2value) / 2 - 0x1p-30));
}

// Three passes put the indexed ratios in bucket order without writing to
// places far apart in memory: one over the ratios counts them by coarse
// bucket, one of 256; the next appends each to the stretch of its coarse
// bucket (each written from front to back), with the sizes of its parts
// beside it; the last counts each stretch by bucket and sorts it into its
// buckets through a buffer.
constexpr int coarsebits = 8;

std::uint8_t smaller(std::uint8_t a, std::uint8_t b) {
    return static_cast<std::uint8_t>(std::min(a >> 4, b >> 4) << 4 | std::min(a & 15, b & 15));
}

void buildindex(smoothratios &r, std::uint64_t count) {
    using entry = smoothratios::entry;
    r.bucketbits = std::max(bucketbitsfor(count), coarsebits);
    const std::size_t buckets = std::size_t{1} << r.bucketbits, fine = buckets >> coarsebits;
    const int coarseshift = 32 - coarsebits;
    std::array<std::uint32_t, (1u << coarsebits) + 1> coarse{};
    forratios(r.indexed, [&](const ratiosum &a) {
        ++coarse[(positionof(a.log2value, r.turnsperunit) >> coarseshift) + 1];
    });
    for (std::size_t c = 1; c < coarse.size(); ++c) coarse[c] += coarse[c - 1];
    r.entries = tablearray<entry>(count);
    r.shapes = tablearray<smoothratios::shape>(count);
    std::array<std::uint32_t, 1u << coarsebits> next{};
    std::copy(coarse.begin(), coarse.end() - 1, next.begin());
    forratios(r.indexed, [&](const ratiosum &a) {
        const std::uint32_t position = positionof(a.log2value, r.turnsperunit);
        const std::uint32_t at = next[position >> coarseshift]++;
        r.entries[at] = {position, static_cast<std::uint32_t>(a.code)};
        r.shapes[at] = shapeof(a, r.turnsperunit);
    });
    // The first entries, counted one place up so that the running sum leaves
    // each bucket's first; the sizes join them at the end.
    tablearray<std::uint32_t> &first = r.buckets;
    first = tablearray<std::uint32_t>(buckets + 1);
    std::vector<std::uint8_t> sizes(buckets, 0xFF);
    std::vector<entry> stretch;
    std::vector<smoothratios::shape> stretchshapes;
    std::vector<std::uint32_t> fill(fine);
    for (std::size_t c = 0; c + 1 < coarse.size(); ++c) {
        stretch.assign(r.entries.begin() + coarse[c], r.entries.begin() + coarse[c + 1]);
        stretchshapes.assign(r.shapes.begin() + coarse[c], r.shapes.begin() + coarse[c + 1]);
        std::uint32_t *counts = &first[c * fine + 1];
        for (const entry &e : stretch) ++counts[r.bucketof(e.position) & (fine - 1)];
        std::uint32_t at = coarse[c];
        for (std::size_t f = 0; f < fine; ++f) {
            fill[f] = at;
            at += counts[f];
            counts[f] = at;
        }
        for (std::size_t k = 0; k < stretch.size(); ++k) {
            const std::uint32_t b = r.bucketof(stretch[k].position), to = fill[b & (fine - 1)]++;
            r.entries[to] = stretch[k];
            r.shapes[to] = stretchshapes[k];
            sizes[b] = smaller(sizes[b], sizesof(r, stretch[k], stretchshapes[k]));
        }
    }
    for (std::size_t b = 0; b <= buckets; ++b)
        first[b] = first[b] << smoothratios::sizebits | (b < buckets ? sizes[b] : 0xFF);
}

// In descending order of their positions: ascending order of the positions
// of their negatives, their shifts.
void buildlisted(smoothratios &r, std::uint64_t count) {
    r.listedratios = tablearray<listedratio>(count);
    std::size_t at = 0;
    forratios(r.listed, [&](const ratiosum &b) {
        r.listedratios[at++] = {b.log2value, b.height, b.parts, positionof(-b.log2value, r.turnsperunit),
                                static_cast<std::uint8_t>(partnerlimit(b.parts.numerator)),
                                static_cast<std::uint8_t>(partnerlimit(b.parts.denominator))};
    });
    std::sort(r.listedratios.begin(), r.listedratios.end(),
              [](const listedratio &a, const listedratio &b) { return a.shift < b.shift; });
}

// The widest window holds about this many pairs whose positions fall in an
// arc, the candidates, and about this many fractions: half as many as a
// search keeps. A turn of the circle holds one fraction for each ratio over
// the other primes, b^a r of a fitting a (near 1 nearly all fit). A walk
// step costs about half as much as a listed ratio's look into the buckets,
// and about as much as a candidate.
constexpr double candidatebudget = 0x1p14;
constexpr double fractionbudget = searchmemo::mostinside / 2;

}  // namespace

std::unique_ptr<smoothratios> makesmoothratios(numberset set, std::uint32_t members) {
    auto r = std::make_unique<smoothratios>();
    const primelist all = primesof(set);
    const std::uint64_t base = all.primes[0];
    r->period = log2double(static_cast<double>(base));
    r->turnsperunit = 1 / r->period;
    r->mostbase = mostexponent(base);
    r->basepowers[0] = 1;
    for (int e = 1; e <= r->mostbase; ++e) r->basepowers[e] = r->basepowers[e - 1] * base;
    primelist others;
    for (std::size_t k = 1; k < all.count; ++k) others.primes[others.count++] = all.primes[k];
    const split s = choosesplit(others, members);
    r->indexed = groupof(picked(others, s.indexed));
    r->listed = groupof(picked(others, ((1u << others.count) - 1) & ~s.indexed));
    buildindex(*r, s.indexedcount);
    buildlisted(*r, s.listedcount);
    const double pairs = static_cast<double>(s.indexedcount) * static_cast<double>(s.listedcount);
    r->patientwidest = std::min(r->period / 4, fractionbudget * r->period / static_cast<double>(s.ratios));
    r->widest = std::min(r->patientwidest, candidatebudget * r->period / pairs);
    r->patience = 2 * s.listedcount + static_cast<std::uint64_t>(candidatebudget);
    return r;
}

const smoothratios *smoothratiosof(numberset set) {
    return madeonce<smoothratios>(set, [](numberset s) { return makesmoothratios(s, settableof(s)->lastmember()); });
}

namespace {

// The members up to 2^53 of the set of a list's primes that are `member`
// times a member over the primes from place k on (k from 1): each such
// number over the later primes with every power of the first, the smallest,
// that keeps it within 2^53, which is counted rather than visited.
std::uint64_t membersover(const primelist &list, std::size_t k, std::uint64_t member) {
    if (k >= list.count) {
        std::uint64_t count = 1;
        if (list.count > 0)
            for (std::uint64_t rest = setlimitinteger / member; rest >= list.primes[0]; rest /= list.primes[0]) ++count;
        return count;
    }
    std::uint64_t count = membersover(list, k + 1, member);
    const std::uint64_t p = list.primes[k], quotient = setlimitinteger / p;
    for (std::uint64_t m = member; m <= quotient;) {
        m *= p;
        count += membersover(list, k + 1, m);
    }
    return count;
}

}  // namespace

std::uint64_t setbytes(numberset set) {
    if (set == numberset::allintegers) return 0;
    const primelist all = primesof(set);
    const std::uint64_t members = membersover(all, 1, 1);
    std::uint64_t table = keepsdoubles(set) ? sizeof(double) * (members + 2) : sizeof(std::uint32_t) * (members + 2);
    if (!keepsdoubles(set)) {
        primelist cofactors;
        for (std::size_t k = 2; k < all.count; ++k) cofactors.primes[cofactors.count++] = all.primes[k];
        table += sizeof(double) * (membersover(cofactors, 1, 1) + 1);
    }
    primelist others;
    for (std::size_t k = 1; k < all.count; ++k) others.primes[others.count++] = all.primes[k];
    const split s = choosesplit(others, members);
    const std::uint64_t buckets = std::uint64_t{1} << std::max(bucketbitsfor(s.indexedcount), coarsebits);
    return table + s.indexedcount * (sizeof(smoothratios::entry) + sizeof(smoothratios::shape)) +
           (buckets + 1) * sizeof(std::uint32_t) + s.listedcount * sizeof(listedratio);
}

}  // namespace fractions::detail
