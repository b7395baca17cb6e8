// Cost of the plain walk: nanoseconds per step against the floor of one
// extended division and compare, time to first rows, and table start-up.
#include <benchmark/benchmark.h>

#include "search/fractionsearch.h"
#include "search/numbersets.h"

namespace {

void startsearch(double target, double numtype, double errortype) {
    search = searchstate{};
    search.target = target;
    search.numtype = numtype;
    search.errortype = errortype;
}

// Steps far past the first rows, where nearly every step records nothing.
void walksteps(benchmark::State &state, double numtype, double errortype) {
    startsearch(3.14159, numtype, errortype);
    for (int i = 0; i < 100000; ++i) walkstep();
    for (auto _ : state) {
        walkstep();
        if (search.flag) state.SkipWithError("search ended");
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_StepSet1Linear(benchmark::State &state) { walksteps(state, 1, 0); }
void BM_StepSet1Logarithmic(benchmark::State &state) { walksteps(state, 1, 1); }

void BM_StepSet6Linear(benchmark::State &state) {
    // A 13-smooth search ends within about a million steps: restart as needed.
    for (auto _ : state) {
        if (search.flag || search.numtype != 6) {
            state.PauseTiming();
            startsearch(3.14159, 6, 0);
            state.ResumeTiming();
        }
        walkstep();
    }
    state.SetItemsProcessed(state.iterations());
}

// The floor: the walk's extended division and compare, with an advance.
void BM_StepFloor(benchmark::State &state) {
    double n = 1, d = 1;
    const long double t = 3.14159;
    for (auto _ : state) {
        const long double q = static_cast<long double>(n) / static_cast<long double>(d);
        if (q < t) n += 1;
        else d += 1;
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(d);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_First25RowsSet1(benchmark::State &state) {
    for (auto _ : state) {
        startsearch(3.14159, 1, 0);
        while (search.fractionlist.size() < 25 && !search.flag) getfraction();
    }
}

void BM_WholeSearchSet2(benchmark::State &state) {
    for (auto _ : state) {
        startsearch(3.14159, 2, 0);
        while (!search.flag) getfraction();
    }
}

void BM_TableStartup(benchmark::State &state) {
    for (auto _ : state) {
        for (std::uint64_t p : {3, 5, 7, 11, 13}) benchmark::DoNotOptimize(generatesmooth(p));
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
