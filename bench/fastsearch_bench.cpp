// The search as the application runs it (getfraction, which jumps over steps
// that record nothing) beside the plain walk (walkstep repeated): the first
// page of 25 rows, each of the next nine pages of 10 more rows, and the whole
// search to its end. The plain walk gives up after a fixed number of steps
// and says so; both find the same rows at the same steps.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>

#include "search/fractionsearch.h"
#include "searchfixture.h"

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
bool fill(walker w, std::size_t rows) {
    const std::uint64_t last = search.steps + plainsteps;
    while (search.fractionlist.size() < rows && !search.flag) {
        if (search.fractionlist.size() == mostrows) return false;
        if (w == walker::fast) {
            getfraction();
        } else {
            walkstep();
            if (search.steps >= last) return false;
        }
    }
    return true;
}

// Times the run from `from` rows (reached by the fast search, whose state is
// the walk's) to `to` rows or the end of the search.
void run(benchmark::State &state, const benchtarget &t, walker w, std::size_t from,
         std::size_t to) {
    for (auto _ : state) {
        startsearch(t.target, t.numtype, t.errortype);
        fill(walker::fast, from);
        if (search.fractionlist.size() < from || (from > 0 && search.flag)) {
            state.SkipWithError("the table ends before this page");
            return;
        }
        const std::uint64_t steps = search.steps;
        const auto start = std::chrono::steady_clock::now();
        const bool done = fill(w, to);
        const auto stop = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
        state.counters["rows"] = static_cast<double>(search.fractionlist.size() - from);
        state.counters["steps"] = static_cast<double>(search.steps - steps);
        if (!done) {
            state.SkipWithError(search.fractionlist.size() == mostrows
                                    ? "the table has more than 10^6 rows"
                                    : "the plain walk passed 2e7 steps without finishing");
            return;
        }
    }
}

void registerall() {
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
