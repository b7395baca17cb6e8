// The library as a program calls it: the best fraction with a denominator up
// to a bound, found by the jump, against the same row found by taking every
// row of the bounded search; and a row's line written into a buffer.
#include <benchmark/benchmark.h>

#include <fractions/fractions.h>

namespace {

fractions::options maxdenominator(std::uint64_t most) {
    fractions::options o;
    o.maxdenominator = most;
    return o;
}

// best() for pi up to 1000, and for 0.999999999 up to 10^9, which has a row
// for every denominator: the cost is the bound's depth, not its rows.
void BM_BestPiUpTo1000(benchmark::State &state) {
    const fractions::options o = maxdenominator(1000);
    for (auto _ : state)
        benchmark::DoNotOptimize(fractions::best(3.141592653589793, fractions::numberset::all(),
                                                 fractions::measure::linear, o));
}

void BM_BestNearOneUpTo1e9(benchmark::State &state) {
    const fractions::options o = maxdenominator(1000000000);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            fractions::best(0.999999999, fractions::numberset::all(), fractions::measure::linear, o));
}

// The same rows one by one: pi's 25 rows up to 1000, and 0.999999999's up
// to 501,000,000, about 10^6 of them (its rows are 0/0, 0/1 and 1/1, then
// (d - 1)/d for every d from about 5 x 10^8 up to 10^9).
void lastrowtaken(benchmark::State &state, double x, std::uint64_t most) {
    const fractions::options o = maxdenominator(most);
    for (auto _ : state) {
        fractions::search s(x, fractions::numberset::all(), fractions::measure::linear, o);
        std::optional<fractions::row> last;
        for (const fractions::row &r : s) last = r;
        benchmark::DoNotOptimize(last);
    }
}

void BM_RowsPiUpTo1000(benchmark::State &state) { lastrowtaken(state, 3.141592653589793, 1000); }
void BM_RowsNearOneUpTo501e6(benchmark::State &state) { lastrowtaken(state, 0.999999999, 501000000); }

void BM_CsvLine(benchmark::State &state) {
    const fractions::row r{{-355, false}, {113, false}, -3.141592920353982, 2.920353982418253e-06, 17};
    char line[fractions::longestline];
    for (auto _ : state) benchmark::DoNotOptimize(fractions::writeline(r, fractions::lineformat::csv, line));
}

}  // namespace

BENCHMARK(BM_BestPiUpTo1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BestNearOneUpTo1e9)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RowsPiUpTo1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RowsNearOneUpTo501e6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CsvLine);
