// The search as the application calls it, which jumps over steps that record
// nothing, against the plain walk: every row, every step number and the whole
// state must agree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <optional>
#include <random>
#include <utility>
#include <vector>

#include "search/fastsearch.h"
#include "search/fractionsearch.h"
#include "search/measure.h"
#include "search/numbersets.h"
#include "search/smoothratios.h"
#include "searchfixture.h"

using namespace fractions::detail;

namespace {

constexpr std::uint64_t defaultbudget = 20000;

// Steps the plain walk takes beside each search; ctest sets a smaller budget
// for the sanitized build and a far larger one for the long run.
std::uint64_t walkbudget() {
    const char *text = std::getenv("FASTSEARCH_BUDGET");
    return text ? std::strtoull(text, nullptr, 10) : defaultbudget;
}

bool samebits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool samerow(const resultrow &a, const resultrow &b) {
    return samebits(a.number1, b.number1) && samebits(a.number2, b.number2) &&
           samebits(a.value, b.value) && samebits(a.error, b.error) && a.step == b.step;
}

// Where one call of the fast search left the walk, the lists aside.
struct landing {
    std::uint64_t steps;
    double number1, number2;
    std::int32_t counter2, counter3;
    double lasterror;
    bool flag;
    std::size_t rowsbefore, rows;  // before and after the call
    std::size_t run;
};

landing landingof(const searchstate &s, std::size_t rowsbefore, std::size_t run) {
    return {s.steps,     s.number1, s.number2,  s.counter2,          s.counter3,
            s.lasterror, s.flag,    rowsbefore, s.rows.size(), run};
}

testing::AssertionResult sameplace(const landing &fast, const searchstate &plain) {
    auto failure = [&] {
        return testing::AssertionFailure()
               << "run " << fast.run << " at step " << plain.steps << " fast " << fast.number1
               << "/" << fast.number2 << " lasterror " << fast.lasterror << " rows " << fast.rows
               << ", plain " << plain.number1 << "/" << plain.number2 << " lasterror "
               << plain.lasterror << " rows " << plain.rows.size() << ": ";
    };
    if (fast.steps != plain.steps) return failure() << "fast at step " << fast.steps;
    if (!samebits(fast.number1, plain.number1) || !samebits(fast.number2, plain.number2))
        return failure() << "fraction differs";
    if (fast.counter2 != plain.counter2 || fast.counter3 != plain.counter3)
        return failure() << "counters differ";
    if (!samebits(fast.lasterror, plain.lasterror) || fast.flag != plain.flag)
        return failure() << "lasterror or flag differs";
    if (fast.rows != plain.rows.size()) return failure() << "row counts differ";
    return testing::AssertionSuccess();
}

bool sameprefix(const std::vector<resultrow> &a, const std::vector<resultrow> &b, std::size_t count) {
    return a.size() >= count && b.size() >= count &&
           std::equal(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(count), b.begin(), samerow);
}

// Calls the fast search until it ends, passes step `until` or holds
// `rowlimit` rows, noting where every call lands. (Far targets record a row
// at nearly every step: the row limit keeps their texts from filling the
// test's time.)
void fastrun(searchstate &fast, std::uint64_t until, std::size_t rowlimit, std::size_t run,
             std::vector<landing> &landings) {
    while (!fast.flag && fast.steps <= until && fast.rows.size() < rowlimit) {
        const std::size_t rows = fast.rows.size();
        getfraction(fast);
        landings.push_back(landingof(fast, rows, run));
    }
}

// Runs the fast search from `start` `runs` times, each later run from
// `start` again but with what the run before it found out kept, and walks
// the plain walk once beside them up to step `until`: every call that lands
// within it must land on the walk's state, and one that jumps beyond it must
// have passed over nothing the walk records. The rows must be the walk's.
testing::AssertionResult agree(const searchstate &start, std::uint64_t until,
                               std::size_t rowlimit = SIZE_MAX, std::size_t runs = 1) {
    std::vector<landing> landings;
    std::vector<searchstate> ends;
    for (std::size_t run = 0; run < runs; ++run) {
        searchstate fast = start;
        if (run > 0) fast.memo = ends.back().memo;
        fastrun(fast, until, rowlimit, run, landings);
        ends.push_back(std::move(fast));
    }
    std::stable_sort(landings.begin(), landings.end(),
                     [](const landing &a, const landing &b) { return a.steps < b.steps; });
    std::vector<std::size_t> verified(runs, start.rows.size());
    searchstate plain = start;
    for (const landing &l : landings) {
        while (!plain.flag && plain.steps < std::min(l.steps, until)) walkstep(plain);
        if (l.steps > until) {
            if (plain.flag || plain.rows.size() != l.rowsbefore)
                return testing::AssertionFailure()
                       << "the walk records or ends by step " << plain.steps << ", run " << l.run
                       << " of the fast search jumps to step " << l.steps;
            verified[l.run] = l.rowsbefore;
            continue;
        }
        if (auto same = sameplace(l, plain); !same) return same;
        verified[l.run] = l.rows;
    }
    for (std::size_t run = 0; run < runs; ++run) {
        const searchstate &fast = ends[run];
        const std::size_t n = verified[run];
        if (!sameprefix(fast.rows, plain.rows, n))
            return testing::AssertionFailure() << "run " << run << ": rows differ";
    }
    return testing::AssertionSuccess();
}

// Targets whose rows come from few steps or sit at the edges of the walk.
std::vector<double> hardtargets() {
    std::vector<double> targets = {
        0.75, 1.0 / 3, 2.0 / 3, 0.1, 0.3, 0.5, 1.5, 2.5, 3.14159, 22.0 / 7, 355.0 / 113, 1, 2, 3,
        7, 10, 1000, 65536, 1e6 + 1, 9007199254740991.0, setlimit, 1e18,
        std::nextafter(1e18, 0.0), 1e300, std::numeric_limits<double>::max(),
        std::nextafter(1.0, 2.0), std::nextafter(1.0, 0.0), std::nextafter(0.5, 1.0),
        std::nextafter(0.5, 0.0), std::numeric_limits<double>::min(),
        std::numeric_limits<double>::denorm_min(), 1e-9, 1e-15, 1e-300, 123456.789,
        3.141592653589793, 2.718281828459045, 1.4142135623730951, 0.0,
    };
    const std::size_t count = targets.size();
    for (std::size_t i = 0; i < count; ++i) targets.push_back(-targets[i]);
    return targets;
}

// A fixed, seeded set: magnitudes spread evenly in decimal exponent from 1e-15
// to 1e15 with both signs, and small fractions a few units off their value.
std::vector<double> seededtargets() {
    std::mt19937_64 random(20261215);
    std::vector<double> targets = hardtargets();
    for (int i = 0; i < 2000; ++i) {
        const double magnitude = std::pow(10.0, 30.0 * unitdraw(random) - 15.0);
        targets.push_back(random() & 1 ? -magnitude : magnitude);
    }
    for (int i = 0; i < 1000; ++i) {
        const double numerator = static_cast<double>(random() % 200 + 1);
        double x = numerator / static_cast<double>(random() % 200 + 1);
        const double towards = random() & 1 ? 0.0 : 1e9;
        for (std::uint64_t k = random() % 4; k > 0; --k) x = std::nextafter(x, towards);
        targets.push_back(random() & 1 ? -x : x);
    }
    return targets;
}

TEST(FastSearch, AgreesWithThePlainWalk) {
    const std::uint64_t budget = walkbudget();
    for (double target : seededtargets()) {
        for (double numtype : {1, 2, 3, 4, 5, 6}) {
            // Whole smooth searches are compared below: a short walk here.
            const std::uint64_t until = numtype == 1 ? budget : budget / 10;
            for (double errortype : {0, 1}) {
                EXPECT_TRUE(agree(freshsearch(target, numtype, errortype), until, budget / 100))
                    << target << " set " << numtype << " measure " << errortype;
            }
        }
    }
}

// A smooth set ends within about a million steps: whole searches, as far as
// the budget allows.
TEST(FastSearch, SmoothSetsAgreeToTheirEnd) {
    const double targets[] = {1.4983070768766815, 3.14159, -2.5, 0.75, 1e-300, -1e-13, 1e15,
                              std::nextafter(1.25, 2.0)};
    const std::uint64_t until = walkbudget() * 50;
    for (double target : targets) {
        for (double numtype : {2, 3, 4, 5, 6}) {
            for (double errortype : {0, 1}) {
                EXPECT_TRUE(agree(freshsearch(target, numtype, errortype), until))
                    << target << " set " << numtype << " measure " << errortype;
            }
        }
    }
}

// Seeded targets for whole smooth searches: magnitudes from 1e-6 to 1e6,
// and ratios of small smooth numbers a few units off, which end in exact
// hits or pass over equal errors. Each search runs twice beside one plain
// walk: the second one starts fresh while the first one's findings are kept.
TEST(FastSearch, SeededSmoothSearchesAgreeToTheirEnd) {
    std::mt19937_64 random(20261216);
    const double smooth[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 27, 49, 125};
    std::vector<double> targets;
    for (int i = 0; i < 40; ++i) {
        const double magnitude = std::pow(10.0, 12.0 * unitdraw(random) - 6.0);
        targets.push_back(random() & 1 ? -magnitude : magnitude);
    }
    for (int i = 0; i < 20; ++i) {
        double x = smooth[random() % std::size(smooth)] / smooth[random() % std::size(smooth)];
        const double towards = random() & 1 ? 0.0 : 1e9;
        for (std::uint64_t k = random() % 3; k > 0; --k) x = std::nextafter(x, towards);
        targets.push_back(x);
    }
    const std::uint64_t until = walkbudget() * 50;
    for (double target : targets) {
        for (double numtype : {2, 3, 4, 5, 6}) {
            for (double errortype : {0, 1}) {
                EXPECT_TRUE(agree(freshsearch(target, numtype, errortype), until, SIZE_MAX, 2))
                    << target << " set " << numtype << " measure " << errortype;
            }
        }
    }
}

// Sets beyond the menu's, whose tables are kept as codes: subgroups with 2
// and without it (then 3 is the base of the index), and limits up to 31.
const numberset smallsubgroups[] = {setof({2, 3, 7}), setof({3, 5, 7}), setof({2, 3, 11, 13})};
const numberset largesets[] = {*smoothupto(19), *smoothupto(31)};

// Targets a few units off ratios of small numbers of every set, and others
// spread in magnitude, drawn from a seed.
std::vector<double> seededsettargets(std::uint64_t seed, int spread, int nearratios) {
    std::mt19937_64 random(seed);
    const double ratios[] = {1, 2, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31, 49, 64, 125};
    std::vector<double> targets;
    for (int i = 0; i < spread; ++i) {
        const double magnitude = std::pow(10.0, 12.0 * unitdraw(random) - 6.0);
        targets.push_back(random() & 1 ? -magnitude : magnitude);
    }
    for (int i = 0; i < nearratios; ++i) {
        double x = ratios[random() % std::size(ratios)] / ratios[random() % std::size(ratios)];
        const double towards = random() & 1 ? 0.0 : 1e9;
        for (std::uint64_t k = random() % 3; k > 0; --k) x = std::nextafter(x, towards);
        targets.push_back(x);
    }
    return targets;
}

// Small subgroups end within some 50,000 steps: the first steps of the
// seeded targets, then whole searches, each twice beside one plain walk.
TEST(FastSearch, SubgroupsAgreeWithThePlainWalk) {
    const std::uint64_t budget = walkbudget();
    std::vector<double> targets = hardtargets();
    const std::vector<double> seeded = seededtargets();
    for (std::size_t i = 0; i < seeded.size(); i += 3) targets.push_back(seeded[i]);
    for (numberset set : smallsubgroups)
        for (double target : targets)
            for (double errortype : {0, 1})
                EXPECT_TRUE(agree(freshsearch(target, set, errortype), budget / 10, budget / 100))
                    << target << " set " << static_cast<int>(set) << " measure " << errortype;
    for (numberset set : smallsubgroups)
        for (double target : seededsettargets(20261217, 20, 20))
            for (double errortype : {0, 1})
                EXPECT_TRUE(agree(freshsearch(target, set, errortype), budget * 50, SIZE_MAX, 2))
                    << target << " set " << static_cast<int>(set) << " measure " << errortype;
}

// The 19- and 31-limits run for millions of steps: the plain walk goes a
// part of the way, and a jump beyond it must pass over nothing it records.
// Targets near small ratios reach a narrow band within a few steps, and
// from there on the search jumps.
TEST(FastSearch, LargeSetsAgreeWithThePlainWalk) {
    const std::uint64_t until = walkbudget() * 5;
    // Each search gathers the fractions of a band or two, which costs far
    // more than the walk beside it where the walks are short: fewer targets
    // there (2 of them near small ratios under the sanitizers, 10 natively).
    const int nearratios = static_cast<int>(std::min<std::uint64_t>(10, 2 + walkbudget() / 2000));
    for (numberset set : largesets)
        for (double target : seededsettargets(20261218, nearratios / 2, nearratios))
            for (double errortype : {0, 1})
                EXPECT_TRUE(agree(freshsearch(target, set, errortype), until, SIZE_MAX, 2))
                    << target << " set " << static_cast<int>(set) << " measure " << errortype;
}

// A window of values as double products decide it: p/q lies in [low, high]
// when p >= low q and p <= high q; below 1 the same with the parts' roles
// changed and the bounds inverted, so that a sweep over the smaller part
// stays short.
struct valuewindow {
    double low, high;
    bool inverted;

    bool holds(std::uint64_t p, std::uint64_t q) const {
        const auto small = static_cast<double>(inverted ? q : p), large = static_cast<double>(inverted ? p : q);
        return small >= low * large && small <= high * large;
    }
};

valuewindow windowof(double low, double high) {
    if (high >= 1) return {low, high, false};
    return {1 / high, 1 / low, true};
}

// Every fraction in lowest terms of two members in a window, by one sweep
// over the smaller part: the first larger part in the window only moves up
// with it.
std::vector<fraction> fractionsbetween(const settable &table, const valuewindow &w) {
    std::vector<fraction> found;
    const std::uint32_t last = table.lastmember();
    std::uint32_t first = 1;
    double firstmember = table[first];
    for (std::uint32_t j = 1; j <= last; ++j) {
        const double small = table[j];
        while (firstmember < w.low * small && first < last) firstmember = table[++first];
        if (firstmember < w.low * small) break;
        for (std::uint32_t i = first; i <= last; ++i) {
            const double large = i == first ? firstmember : table[i];
            if (large > w.high * small) break;
            const auto a = static_cast<std::uint64_t>(large), b = static_cast<std::uint64_t>(small);
            if (std::gcd(a, b) == 1) found.push_back(w.inverted ? fraction{b, a} : fraction{a, b});
        }
    }
    return found;
}

bool ismember(const settable &table, std::uint64_t value) {
    const auto v = static_cast<double>(value);
    std::uint32_t low = 1, high = table.lastmember();
    while (low < high) {
        const std::uint32_t middle = low + (high - low) / 2;
        if (table[middle] < v) low = middle + 1;
        else high = middle;
    }
    return table[low] == v;
}

bool sameparts(const fraction &a, const fraction &b) { return a.p == b.p && a.q == b.q; }
bool partsbefore(const fraction &a, const fraction &b) { return a.p < b.p || (a.p == b.p && a.q < b.q); }

// The fractions the ratios find in a window, against the sweep: every one
// the sweep finds, and only fractions in lowest terms of two members whose
// log2 value is as visited. The windows lie around fractions of each set,
// from deep below 1 to far above it, some as wide as a search takes them.
TEST(FastSearch, RatiosFindEveryFractionOfAWindow) {
    const struct {
        numberset set;
        double center;
        double width;  // in log2; 0 for the widest a search takes
    } cases[] = {
        {setof({2, 3, 7}), 1.5, 0},          {setof({2, 3, 7}), 1.0594630943592953, 0},
        {setof({3, 5, 7}), 7.0 / 5, 0},      {setof({3, 5, 7}), 0.3, 0},
        {setof({2, 3, 11, 13}), 13.0 / 11, 0}, {*smoothupto(19), 1.0594630943592953, 0},
        {*smoothupto(19), 3.0 / 2, 1e-9},    {*smoothupto(19), 1e-9, 0},
        {*smoothupto(31), 1.0594630943592953, 0}, {*smoothupto(31), 31e12, 1e-6},
        {*smoothupto(31), 1.0 / 29e12, 1e-6}, {*smoothupto(31), 2e9 / 7, 1e-12},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "set " << static_cast<int>(c.set) << " at " << c.center);
        const settable &table = *settableof(c.set);
        const smoothratios &r = *smoothratiosof(c.set);
        const double width = c.width > 0 ? c.width : r.widest;
        const double low = c.center * std::exp2(-width / 2), high = c.center * std::exp2(width / 2);
        const valuewindow window = windowof(low, high);
        std::vector<fraction> expected = fractionsbetween(table, window), found;
        const double margin = 0x1p-40;
        forsmoothfractions(r, std::log2(low) - margin, std::log2(high) + margin,
                           [&](std::uint64_t p, std::uint64_t q, double log2value) {
                               EXPECT_EQ(std::gcd(p, q), 1u) << p << "/" << q;
                               EXPECT_TRUE(ismember(table, p) && ismember(table, q)) << p << "/" << q;
                               EXPECT_NEAR(log2value, std::log2(static_cast<double>(p) / static_cast<double>(q)),
                                           0x1p-40);
                               if (window.holds(p, q)) found.push_back({p, q});
                               return true;
                           });
        std::sort(found.begin(), found.end(), partsbefore);
        std::sort(expected.begin(), expected.end(), partsbefore);
        EXPECT_TRUE(std::adjacent_find(found.begin(), found.end(), sameparts) == found.end());
        EXPECT_GT(expected.size(), 0u);
        ASSERT_EQ(found.size(), expected.size());
        EXPECT_TRUE(std::equal(found.begin(), found.end(), expected.begin(), sameparts));
    }
}

struct smoothendcase {
    double target, numtype, errortype;
    std::uint64_t steps;
    std::int32_t counter2, counter3;
    std::size_t rows;
    std::uint64_t laststep;  // the step of the last row
    const char *lastrow;
};

// Where whole smooth searches end, as the plain walk ends them: one part
// runs out of its table (the numerator above 1, the denominator at or below
// it). Only the fast search runs here, so the jumps near the end of a table
// are also taken under the sanitizers, whose budget stops the comparisons
// above long before.
TEST(FastSearch, SmoothSearchesEndWhereTheWalkEnds) {
    const smoothendcase cases[] = {
        {1.4983070768766815, 6, 1, 980047, 504350, 475699, 9, 331623, "9521245937664/6354669027245"},
        {-3.141592653589793, 5, 0, 298281, 159815, 138468, 13, 35375, "-8589934592/2734263945"},
        {0.3183098861837907, 6, 1, 931100, 426752, 504350, 15, 88487, "4613734400/14494474449"},
        {-0.3183098861837907, 5, 0, 298281, 138468, 159815, 13, 35375, "-2734263945/8589934592"},
        {1e-300, 6, 0, 504350, 2, 504350, 2, 2, "0/1"},
        {0.7071067811865476, 4, 0, 82616, 40577, 42041, 23, 14414, "6103515625/8631877632"},
        {123456.789, 3, 1, 10307, 7719, 2590, 329, 800, "10000000/81"},
    };
    for (const smoothendcase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.target << " set " << c.numtype << " measure "
                                        << c.errortype);
        searchstate s = freshsearch(c.target, c.numtype, c.errortype);
        while (!s.flag) getfraction(s);
        EXPECT_EQ(s.steps, c.steps);
        EXPECT_EQ(s.counter2, c.counter2);
        EXPECT_EQ(s.counter3, c.counter3);
        ASSERT_EQ(s.rows.size(), c.rows);
        EXPECT_EQ(s.rows.back().step, c.laststep);
        EXPECT_EQ(fractionof(s, c.rows - 1), c.lastrow);
    }
}

// The state the walk has at its steps count: past the start the walk has
// taken |number1| + number2 steps and stands on its path, next to the
// target: n/d below it right after n/(d - 1) was not, or n/d not below it
// right after (n - 1)/d was.
testing::AssertionResult onthewalk(const searchstate &s) {
    const double n = std::fabs(s.number1), d = s.number2;
    if (!(n <= setlimit && d <= setlimit) || n + d < 2) return testing::AssertionSuccess();
    const std::uint64_t walked = static_cast<std::uint64_t>(n) + static_cast<std::uint64_t>(d);
    const extended magnitude = absolute(static_cast<extended>(s.target));
    auto below = [&](double a, double b) { return absolute(extendedquotient(a, b)) < magnitude; };
    const bool onpath = below(n, d) ? !below(n, d - 1) : below(n - 1, d);
    if (onpath && walked == s.steps) return testing::AssertionSuccess();
    return testing::AssertionFailure() << n << "/" << d << " at step " << s.steps;
}

TEST(FastSearch, DeepStatesAreOnTheWalkAndTheWalkGoesOnFromThem) {
    const double targets[] = {3.141592653589793, 2.718281828459045, 1.4142135623730951,
                              123456.789,        1e-9,              -0.3,
                              1.0 / 3,           std::nextafter(0.5, 1.0), 5e-14};
    constexpr int calls = 400;
    const std::uint64_t window = walkbudget() / 10;
    for (double target : targets) {
        for (double errortype : {0, 1}) {
            SCOPED_TRACE(testing::Message() << target << " measure " << errortype);
            searchstate s = freshsearch(target, 1, errortype);
            for (int i = 0; i < calls && !s.flag; ++i) {
                getfraction(s);
                ASSERT_TRUE(onthewalk(s));
                ASSERT_TRUE(agree(s, s.steps + window));
            }
        }
    }
}

struct endcase {
    double target, errortype;
    double number1, number2;  // a state the walk passes a few steps before 2^53
    const char *lastrow;      // the row that ends the search, or nullptr
};

// Past 2^53 the walk cannot be followed; the end is derived from the rules:
// the moving part turns infinite, the other one runs to 2^53 and on to
// infinity, and infinity over infinity (linear error 0) is the last fraction.
TEST(FastSearch, EndOfTheSetOfAllIntegers) {
    const std::uint64_t finalstep = (std::uint64_t{1} << 54) + 3;
    const char infinityrow[] = "\xEC/\xEC";
    const char negativerow[] = "-\xEC/\xEC";
    const endcase cases[] = {
        {1e-300, 0, 0, 0, infinityrow},    {-1e-300, 0, 0, 0, negativerow},
        {1e18, 0, setlimit - 3, 1, infinityrow}, {-1e18, 0, -(setlimit - 3), 1, negativerow},
        {1e18, 1, setlimit - 3, 1, nullptr},  {-1e18, 1, -(setlimit - 3), 1, nullptr},
        {1e-300, 1, 1, setlimit - 3, nullptr}, {-1e-300, 1, -1, setlimit - 3, nullptr},
    };
    for (const endcase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.target << " measure " << c.errortype);
        searchstate s = freshsearch(c.target, 1, c.errortype);
        if (c.number2 != 0) {
            // The walk's state there, with the error of the fraction before.
            const errormeasure m = s.measure;
            s.number1 = c.number1;
            s.number2 = c.number2;
            s.steps = static_cast<std::uint64_t>(std::fabs(c.number1) + c.number2);
            s.lasterror = std::fabs(c.number1) == 1
                              ? fractionerror(m, c.number1, c.number2 - 1)
                              : fractionerror(m, c.number1 + (c.number1 < 0 ? 1 : -1), c.number2);
        }
        // The walk a little way (to the first infinite part when it is that
        // close), then the fast search to the end.
        searchstate plain = s;
        const std::uint64_t until = plain.steps + 100;
        while (!std::isinf(plain.number1) && !std::isinf(plain.number2) && plain.steps < until)
            walkstep(plain);
        while (!s.flag) getfraction(s);
        ASSERT_LE(plain.rows.size(), s.rows.size());
        for (std::size_t i = 0; i < plain.rows.size(); ++i) {
            EXPECT_TRUE(samerow(s.rows[i], plain.rows[i])) << "row " << i;
        }
        EXPECT_EQ(s.steps, finalstep);
        EXPECT_TRUE(std::isinf(s.number1) && std::isinf(s.number2));
        EXPECT_EQ(std::signbit(s.number1), c.target < 0);
        if (c.lastrow) {
            ASSERT_EQ(s.rows.size(), plain.rows.size() + 1);
            EXPECT_EQ(s.rows.back().step, finalstep);
            EXPECT_EQ(fractionof(s, s.rows.size() - 1), c.lastrow);
            EXPECT_EQ(s.lasterror, 0.0);
        } else {
            EXPECT_EQ(s.rows.size(), plain.rows.size());
        }
    }
}

// The listing's last row with a bound on the denominator, the error or both,
// as the plain walk finds it (rows until the first above the bound, or to
// the first within the error), against the jump that makes none of the rows
// before it. Each case is walked to its end within the budget.
TEST(FastSearch, TheLastRowWithinBoundsIsThePlainWalks) {
    std::mt19937_64 random(28);
    std::vector<double> targets = {3.141592653589793, -2.718281828459045, 0.999999999, 1e-9, 0.5, 1.0,
                                   -1.0,              1.0 / 3,            7.0,         1.4142135623730951, 5e-324};
    for (int i = 0; i < 60; ++i) {
        const double magnitude = std::ldexp(1.0, static_cast<int>(random() % 24) - 12);
        targets.push_back((random() % 2 ? -1 : 1) * magnitude * (1 + unitdraw(random)));
    }
    const std::uint64_t budget = walkbudget();
    const std::optional<std::uint64_t> none;
    std::size_t compared = 0;
    for (const double target : targets)
        for (const double errortype : {0, 1})
            for (const std::uint64_t most : {1, 2, 3, 10, 97, 1000, 0}) {
                const std::optional<std::uint64_t> bound = most ? std::optional<std::uint64_t>(most) : none;
                const double units = errortype ? 0.5 : 1e-5;  // cents or a difference
                for (const std::optional<double> within : {std::optional<double>(), std::optional<double>(units)}) {
                    if (!bound && !within) continue;
                    SCOPED_TRACE(testing::Message() << target << " measure " << errortype << " denominator "
                                                    << most << (within ? " within" : ""));
                    searchstate plain = freshsearch(target, 1, errortype);
                    std::optional<resultrow> last;
                    bool ended = false;
                    while (!ended && !plain.flag && plain.steps < budget) {
                        walkstep(plain);
                        for (const resultrow &r : plain.rows) {
                            if (bound && r.number2 > static_cast<double>(*bound)) {
                                ended = true;
                                break;
                            }
                            last = r;
                            if (within && std::fabs(r.error) <= *within) ended = true;
                            if (ended) break;
                        }
                        plain.rows.clear();
                    }
                    // The walk's next denominator above the bound ends it too.
                    ended = ended || plain.flag || (bound && plain.number2 > static_cast<double>(*bound));
                    if (!ended) continue;
                    const std::optional<resultrow> jumped =
                        lastrowwithin(freshsearch(target, 1, errortype).measure, bound, within);
                    ASSERT_TRUE(jumped && last);
                    EXPECT_TRUE(samerow(*jumped, *last));
                    ++compared;
                }
            }
    // Most cases end within the budget: the bounds are small.
    EXPECT_GT(compared, 500u);
}

}  // namespace
