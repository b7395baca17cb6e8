// Cost of the plain walk (the fast search has its own benchmarks beside it):
// nanoseconds per step against the floor of one extended division and
// compare, time to first rows, and table start-up.
#include <benchmark/benchmark.h>

#include <vector>

#include "search/fractionsearch.h"
#include "search/numbersets.h"
#include "searchfixture.h"

using namespace fractions::detail;

namespace {

// Steps past the first rows, where nearly every step records nothing; a
// search that ends (an exact hit, or a smooth set exhausted) starts again.
void walksteps(benchmark::State &state, double numtype, double errortype) {
    searchstate s;
    const auto restart = [&] {
        s = freshsearch(3.14159, numtype, errortype);
        for (int i = 0; i < 1000; ++i) walkstep(s);
    };
    restart();
    for (auto _ : state) {
        if (s.flag) {
            state.PauseTiming();
            restart();
            state.ResumeTiming();
        }
        walkstep(s);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_StepSet1Linear(benchmark::State &state) { walksteps(state, 1, 0); }
void BM_StepSet1Logarithmic(benchmark::State &state) { walksteps(state, 1, 1); }
void BM_StepSet6Linear(benchmark::State &state) { walksteps(state, 6, 0); }

// The floor: the walk's extended division and compare, with an advance.
void BM_StepFloor(benchmark::State &state) {
    double n = 1, d = 1;
    const extended t = 3.14159;
    for (auto _ : state) {
        const extended q = static_cast<extended>(n) / static_cast<extended>(d);
        if (q < t) n += 1;
        else d += 1;
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(d);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_First25RowsSet1(benchmark::State &state) {
    for (auto _ : state) {
        searchstate s = freshsearch(3.14159, 1, 0);
        while (s.rows.size() < 25 && !s.flag) walkstep(s);
    }
}

void BM_WholeSearchSet2(benchmark::State &state) {
    for (auto _ : state) {
        searchstate s = freshsearch(3.14159, 2, 0);
        while (!s.flag) walkstep(s);
    }
}

// The menu's tables as doubles, each made in fresh memory that it gives back
// to the system (search/tablearray.h); beside it, the floor of taking as
// many bytes fresh and touching each page once.
constexpr std::uint64_t menuprimes[] = {3, 5, 7, 11, 13};

void BM_TableStartup(benchmark::State &state) {
    for (auto _ : state) {
        for (std::uint64_t p : menuprimes) benchmark::DoNotOptimize(generatesmooth(p));
    }
}

void BM_TableStartupFloor(benchmark::State &state) {
    std::vector<std::size_t> sizes;
    for (std::uint64_t p : menuprimes) sizes.push_back(generatesmooth(p).size());
    for (auto _ : state) {
        for (std::size_t slots : sizes) {
            tablearray<double> block(slots);
            for (std::size_t at = 0; at < slots; at += 4096 / sizeof(double)) block[at] = 1;
            benchmark::DoNotOptimize(block.data());
        }
    }
}

}  // namespace

BENCHMARK(BM_StepFloor);
BENCHMARK(BM_StepSet1Linear);
BENCHMARK(BM_StepSet1Logarithmic);
BENCHMARK(BM_StepSet6Linear);
BENCHMARK(BM_First25RowsSet1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeSearchSet2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TableStartup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableStartupFloor)->Unit(benchmark::kMillisecond);
