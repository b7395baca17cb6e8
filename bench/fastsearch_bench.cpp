// The search as the application runs it (getfraction, which jumps over steps
// that record nothing) beside the plain walk (walkstep repeated): the first
// page of 25 rows, each of the next nine pages of 10 more rows, and the whole
// search to its end. The plain walk gives up after a fixed number of steps
// and says so; both find the same rows at the same steps.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "search/fractionsearch.h"
#include "search/numbersets.h"
#include "search/smoothratios.h"
#include "searchfixture.h"

using namespace fractions::detail;

namespace {

struct benchtarget {
    const char *name;
    double target, numtype, errortype;
};

const benchtarget targets[] = {
    {"pi/linear", 3.141592653589793, 1, 0},
    {"pi/log", 3.141592653589793, 1, 1},
    {"e/linear", 2.718281828459045, 1, 0},
    {"e/log", 2.718281828459045, 1, 1},
    {"sqrt2/linear", 1.4142135623730951, 1, 0},
    {"sqrt2/log", 1.4142135623730951, 1, 1},
    {"123456.789/linear", 123456.789, 1, 0},
    {"123456.789/log", 123456.789, 1, 1},
    {"1e-9/linear", 1e-9, 1, 0},
    {"1e-9/log", 1e-9, 1, 1},
    {"2^(7/12)/set6/log", 1.4983070768766815, 6, 1},
};

constexpr std::size_t firstpage = 25;
constexpr std::size_t pagestep = 10;
constexpr int pages = 10;
constexpr std::uint64_t plainsteps = 20000000;
// Some tables are longer than any memory (1e-9 has a row for every 1/d up to
// d = 10^9): the whole search stops there and says so.
constexpr std::size_t mostrows = 1000000;

enum class walker { fast, plain };

// Runs the search on until it holds `rows` rows or ends; false when the
// plain walk has used up its steps first, or the table its rows.
bool fill(searchstate &s, walker w, std::size_t rows) {
    const std::uint64_t last = s.steps + plainsteps;
    while (s.rows.size() < rows && !s.flag) {
        if (s.rows.size() == mostrows) return false;
        if (w == walker::fast) {
            getfraction(s);
        } else {
            walkstep(s);
            if (s.steps >= last) return false;
        }
    }
    return true;
}

// The set's constant tables are made on first use: made here, before any
// timing, so that each page is timed as the search finds it.
void maketables(numberset set) {
    settableof(set);
    smoothratiosof(set);
}
void maketables(double numtype) {
    if (const std::optional<numberset> set = setofcode(numtype)) maketables(*set);
}

template <typename Work>
double seconds(Work work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Times the run from `from` rows (reached by the fast search, whose state is
// the walk's) to `to` rows or the end of the s.
void run(benchmark::State &state, const benchtarget &t, walker w, std::size_t from,
         std::size_t to) {
    maketables(t.numtype);
    for (auto _ : state) {
        searchstate s = freshsearch(t.target, t.numtype, t.errortype);
        fill(s, walker::fast, from);
        if (s.rows.size() < from || (from > 0 && s.flag)) {
            state.SkipWithError("the table ends before this page");
            return;
        }
        const std::uint64_t steps = s.steps;
        bool done = false;
        state.SetIterationTime(seconds([&] { done = fill(s, w, to); }));
        state.counters["rows"] = static_cast<double>(s.rows.size() - from);
        state.counters["steps"] = static_cast<double>(s.steps - steps);
        if (!done) {
            state.SkipWithError(s.rows.size() == mostrows
                                    ? "the table has more than 10^6 rows"
                                    : "the plain walk passed 2e7 steps without finishing");
            return;
        }
    }
}

// Beyond the named targets: the slowest page of any table, over seeded
// targets from 1e-15 to 1e15 (a third of them between 1 and 4, where the
// smooth sets are densest), both measures, each table to its end or to its
// 200th page.
constexpr int seededcount = 60;
constexpr std::size_t mostpages = 200;

std::vector<double> seededtargets() {
    std::mt19937_64 random(20261216);
    std::vector<double> targets;
    for (int i = 0; i < seededcount; ++i)
        targets.push_back(i % 3 == 0 ? 1 + 3 * unitdraw(random)
                                     : std::pow(10.0, 30 * unitdraw(random) - 15));
    return targets;
}

// Each page's time is the least of several sweeps, so that a pause of the
// machine in one of them is not taken for a slow page.
constexpr int sweeps = 5;

void slowestpage(benchmark::State &state, numberset set) {
    maketables(set);
    const std::vector<double> targets = seededtargets();
    for (auto _ : state) {
        struct pagetime {
            double target, errortype, page, seconds;
        };
        std::vector<pagetime> pages;
        for (int sweep = 0; sweep < sweeps; ++sweep) {
            std::size_t at = 0;
            for (double target : targets) {
                for (double errortype : {0, 1}) {
                    searchstate s = freshsearch(target, set, errortype);
                    std::size_t rows = firstpage;
                    for (std::size_t page = 1; page <= mostpages && !s.flag; ++page, ++at) {
                        const double took = seconds([&] { fill(s, walker::fast, rows); });
                        if (sweep == 0) pages.push_back({target, errortype, double(page), took});
                        else pages[at].seconds = std::min(pages[at].seconds, took);
                        rows += pagestep;
                    }
                }
            }
        }
        const pagetime slowest = *std::max_element(
            pages.begin(), pages.end(),
            [](const pagetime &a, const pagetime &b) { return a.seconds < b.seconds; });
        state.SetIterationTime(slowest.seconds);
        state.counters["target"] = slowest.target;
        state.counters["measure"] = slowest.errortype;
        state.counters["page"] = slowest.page;
    }
}

// The bytes a set's table and ratios hold.
template <typename item>
double bytesof(const tablearray<item> &a) {
    return static_cast<double>(a.size() * sizeof(item));
}
double bytesof(const codedset &table, const smoothratios &r) {
    return bytesof(table.codes) + bytesof(table.cofactors) + bytesof(r.entries) + bytesof(r.shapes) +
           bytesof(r.buckets) + bytesof(r.listedratios);
}

// A set's table and ratios made anew, as its first search makes them, in
// fresh memory: each repetition's tables give theirs back to the system
// before the next (search/tablearray.h), whose first touches of it are most
// of the cost. Beside it, the floor: as many bytes taken as fresh and each
// page touched once; "vsfloor" is the making's time over the floor's.
void setready(benchmark::State &state, numberset set) {
    for (auto _ : state) {
        codedset table;
        std::unique_ptr<smoothratios> ratios;
        const double made = seconds([&] {
            table = generatecoded(set);
            ratios = makesmoothratios(set, table.table.lastmember());
        });
        const double bytes = bytesof(table, *ratios);
        tablearray<char> block;
        const double floor = seconds([&] {
            block = tablearray<char>(static_cast<std::size_t>(bytes));
            for (std::size_t at = 0; at < block.size(); at += 4096) block[at] = 1;
            benchmark::DoNotOptimize(block.data());
        });
        state.SetIterationTime(made);
        state.counters["MB"] = bytes / 1e6;
        state.counters["floor_ms"] = floor * 1e3;
        state.counters["vsfloor"] = made / floor;
    }
}

// Beyond the menu's sets: limits and subgroups, with and without 2.
const struct {
    const char *name;
    std::initializer_list<std::uint64_t> primes;
} namedsets[] = {
    {"2.3.7", {2, 3, 7}},
    {"3.5.7", {3, 5, 7}},
    {"19-limit", {2, 3, 5, 7, 11, 13, 17, 19}},
    {"23-limit", {2, 3, 5, 7, 11, 13, 17, 19, 23}},
    {"31-limit", {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31}},
};

void registerall() {
    for (double numtype : {1, 2, 3, 4, 5, 6}) {
        const std::string name = "fast/seeded/set" + std::to_string(static_cast<int>(numtype)) +
                                 "/slowestpage";
        const numberset set = *setofcode(numtype);
        benchmark::RegisterBenchmark(name.c_str(), [set](benchmark::State &state) {
            slowestpage(state, set);
        })->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(1);
    }
    benchmark::RegisterBenchmark("ready/set6", [](benchmark::State &state) { setready(state, numberset::smooth13); })
        ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
    for (const auto &named : namedsets) {
        const numberset set = setof(named.primes);
        benchmark::RegisterBenchmark((std::string("fast/seeded/") + named.name + "/slowestpage").c_str(),
                                     [set](benchmark::State &state) { slowestpage(state, set); })
            ->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(1);
        benchmark::RegisterBenchmark((std::string("ready/") + named.name).c_str(),
                                     [set](benchmark::State &state) { setready(state, set); })
            ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
    }
    for (const benchtarget &t : targets) {
        for (walker w : {walker::fast, walker::plain}) {
            const std::string prefix =
                std::string(w == walker::fast ? "fast/" : "plain/") + t.name + "/";
            auto add = [&](const std::string &name, std::size_t from, std::size_t to) {
                auto *b = benchmark::RegisterBenchmark(
                    (prefix + name).c_str(),
                    [&t, w, from, to](benchmark::State &state) { run(state, t, w, from, to); });
                b->UseManualTime()->Unit(benchmark::kMicrosecond);
                if (w == walker::plain) b->Iterations(1);
            };
            for (int p = 0; p < pages; ++p) {
                const std::size_t to = firstpage + pagestep * static_cast<std::size_t>(p);
                add("page" + std::to_string(p + 1), p == 0 ? 0 : to - pagestep, to);
            }
            add("whole", 0, SIZE_MAX);
        }
    }
}

const bool registered = (registerall(), true);

}  // namespace
