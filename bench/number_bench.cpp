// Reading and evaluating a NUMBER argument: steps of an equal division, a
// power of two constants, and a 1000-character expression of every kind
// of part.
#include <benchmark/benchmark.h>

#include <string>

#include "number/numberreader.h"

using namespace fractions::detail;

namespace {

void readtext(benchmark::State &state, const std::string &text) {
    for (auto _ : state) {
        numberread r = readnumber(text);
        benchmark::DoNotOptimize(r);
    }
}

std::string longexpression() {
    std::string text;
    while (text.size() < 1000) text += "(3/2*701.955c-7\\12+sqrt(2)*pi/e-ln(3)+phi^2)+";
    return text + "0.0000000001";
}

void BM_TwoToSevenTwelfths(benchmark::State &state) { readtext(state, "2^(7/12)"); }
void BM_EToThePi(benchmark::State &state) { readtext(state, "e^pi"); }
void BM_ThousandCharacters(benchmark::State &state) { readtext(state, longexpression()); }
void BM_Decimal(benchmark::State &state) { readtext(state, "1.4142135623730951"); }

}  // namespace

BENCHMARK(BM_TwoToSevenTwelfths)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EToThePi)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ThousandCharacters)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Decimal)->Unit(benchmark::kMicrosecond);
